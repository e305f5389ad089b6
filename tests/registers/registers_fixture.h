#pragma once
// A client logged in as the superuser "admin", with a plain user "orvos1",
// and the forms of the registers and the yearly statistics registered.
#include "core/admin_fixture.h"
#include "registers/registers.h"

namespace registerstest {

class RegistersTest : public clienttest::AdminClientTest<registers::registerForms> {};

} // namespace registerstest
