#pragma once
// The fuzz input read as a stream of small numbers. Reading past the end gives zeros, so every
// input, however short, decodes to some sequence of steps.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

namespace vorn::fuzz {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    [[nodiscard]] bool empty() const { return m_pos >= m_size; }
    [[nodiscard]] std::size_t remaining() const { return empty() ? 0 : m_size - m_pos; }

    std::uint8_t byte() { return empty() ? 0 : m_data[m_pos++]; }
    bool flag() { return (byte() & 1) != 0; }
    // Up to n bytes (fewer at the end of the input).
    std::span<const std::uint8_t> bytes(std::size_t n)
    {
        const std::size_t take = n < remaining() ? n : remaining();
        const std::span<const std::uint8_t> out(m_data + m_pos, take);
        m_pos += take;
        return out;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// Stops the run where the broken invariant is, so the fuzzer (or the replay test) reports it with
// a stack trace pointing at the check.
[[noreturn]] inline void violated(const char* what, const char* file, int line)
{
    // The text goes out first: a replay in CI should say which promise broke, not only where.
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
    std::fflush(stderr);
    __builtin_trap();
}

}  // namespace vorn::fuzz

#define VORN_FUZZ_CHECK(cond)                                        \
    do {                                                             \
        if (!(cond))                                                 \
            ::vorn::fuzz::violated(#cond, __FILE__, __LINE__);       \
    } while (false)
