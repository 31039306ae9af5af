/*
 * Marks its own game object in Awake to survive scene loads.
 */
#include "flow/DontDestroyObjectOnLoad.h"

#include "platform/core/Engine.h"

void DontDestroyObjectOnLoad::Awake() { engine::DontDestroyOnLoad(&gameObject()); }
