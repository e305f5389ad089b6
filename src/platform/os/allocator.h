#pragma once

namespace os {

// Keeps freed heap memory mapped instead of handing it back to the system at
// once. Lists are closed and reopened all day; without this every reopen
// pays the page faults of its rows again.
void keepFreedMemoryMapped();

} // namespace os
