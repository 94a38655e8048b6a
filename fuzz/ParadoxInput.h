#pragma once

#include <cstddef>
#include <cstdint>

// One fuzz input: a 4-byte little-endian length, that many bytes of a .DB file, and the rest as its .MB
// (none when the rest is empty). Reads every record the way the import does; errors are expected, crashes
// and sanitizer reports are the findings.
void readParadoxInput(const std::uint8_t *data, std::size_t size);
