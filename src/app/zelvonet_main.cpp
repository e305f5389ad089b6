#include "core/startup.h"

int main(int argc, char** argv)
{
    return core::runClient(argc, argv);
}
