// libFuzzer entry point; built by fuzz/run.sh with clang, AddressSanitizer and UndefinedBehaviorSanitizer.
#include "ParadoxInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    readParadoxInput(data, size);
    return 0;
}
