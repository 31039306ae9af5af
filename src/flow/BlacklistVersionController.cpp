/*
 * Passes storePageUrl, which is exposed to the field table under that name, to the platform's link
 * opener.
 */
#include "flow/BlacklistVersionController.h"

#include "platform/core/FieldTable.h"
#include "platform/device/Links.h"

void BlacklistVersionController::DescribeFields(engine::FieldTable& fields) {
  fields.Add("storePageUrl", &BlacklistVersionController::storePageUrl);
}

void BlacklistVersionController::OpenLink() { engine::Links::Open(storePageUrl); }
