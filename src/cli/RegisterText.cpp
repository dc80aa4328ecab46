/*
 * Turns a register number and its byte into the name, value and encoding that the reports print,
 * with the model's register table deciding the form.
 */
#include "cli/RegisterText.h"

#include <array>

namespace vorn::cli {

RegisterText registerText(int number, std::uint8_t byte)
{
    const model::RegisterRow& info = model::registerRow(number);
    RegisterText r;
    r.number = number;
    r.name = QString::fromUtf8(info.name.data(), static_cast<qsizetype>(info.name.size()));
    r.byte = byte;
    switch (info.encoding) {
    case model::Encoding::Plain:
        r.shown = QString::number(byte);
        r.encoding = QStringLiteral("plain");
        break;
    case model::Encoding::Speed:
        r.shown = QString::number(model::speedFromByte(byte));
        r.encoding = QStringLiteral("speed");
        break;
    case model::Encoding::Bits: {
        std::array<char, 9> text{};
        // The digits are copied into r.shown while the local buffer they may lie in still exists.
        const auto bits = model::ByteToBits(byte, text);
        r.shown = QString::fromLatin1(bits.data(), static_cast<qsizetype>(bits.size()));
        r.encoding = QStringLiteral("bits");
        break;
    }
    // No value is set, so reports show a dash or null.
    case model::Encoding::Raw:
        r.encoding = QStringLiteral("raw");
        break;
    }
    return r;
}

// Only STAVJ is taken from the block.
std::uint8_t stavjForStore(const model::ConfigBytes& block)
{
    return model::stavjForStore(block[model::reg::STAVJ]);
}

}  // namespace vorn::cli
