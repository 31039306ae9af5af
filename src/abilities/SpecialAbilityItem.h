#pragma once

// The ability definition is shared with the save records, which sit below this folder.
#include "base/SpecialAbilityItem.h"
