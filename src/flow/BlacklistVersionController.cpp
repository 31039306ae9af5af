#include "flow/BlacklistVersionController.h"

#include "platform/device/Links.h"

void BlacklistVersionController::OpenLink() { engine::Links::Open(storePageUrl); }
