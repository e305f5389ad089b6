/*
 * Tunes glibc's malloc for the whole process through mallopt, with sizes in bytes.
 */
#include "platform/os/allocator.h"

#include <malloc.h>

namespace os {

void keepFreedMemoryMapped()
{
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TOP_PAD, 64 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
}

} // namespace os
