/*
 * Hands core::runClient a callback that registers the forms of five modules with the App it is
 * given, and returns runClient's result as the exit code.
 */
#include "administration/administration.h"
#include "basedata/basedata.h"
#include "core/startup.h"
#include "examinations/examinations.h"
#include "platform/os/allocator.h"
#include "registers/registers.h"
#include "risk/risk.h"

int main(int argc, char** argv)
{
    os::keepFreedMemoryMapped();
    return core::runClient(argc, argv, [](core::App& app) {
        basedata::registerForms(app);
        examinations::registerForms(app);
        risk::registerForms(app);
        registers::registerForms(app);
        administration::registerForms(app);
    });
}
