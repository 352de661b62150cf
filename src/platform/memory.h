#pragma once

namespace kavelo::platform {

// Hands the memory the allocator keeps free back to the system, where the C library allows
// it (after a load that built and dropped large temporary buffers). Nothing elsewhere.
void return_free_memory();

}  // namespace kavelo::platform
