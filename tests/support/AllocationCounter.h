#pragma once
// Counts the heap allocations a stretch of code makes. A program that links
// quadrim_allocation_counter has every form of operator new and delete replaced by ones that count
// while counting is on (from any thread), so allocation checks and benchmarks share one count.

namespace test_support {

class AllocationCounter final {
public:
    static void setCounting(bool counting);
    static void reset();       // the count to zero
    static long long count();  // allocations counted since the last reset
};

}  // namespace test_support
