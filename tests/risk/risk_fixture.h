#pragma once
// A client logged in as the superuser "admin", with a plain user "orvos1",
// and the forms of the risk assessments registered.
#include "core/admin_fixture.h"
#include "risk/risk.h"

namespace risktest {

class RiskTest : public clienttest::AdminClientTest<risk::registerForms> {};

} // namespace risktest
