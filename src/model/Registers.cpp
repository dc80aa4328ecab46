/*
 * Looks up register rows by number or editor name, scanning linearly so a passed table need not be
 * sorted.
 */
#include "model/Registers.h"

#include <stdexcept>

namespace vorn::model {


const RegisterRow& registerRow(int number, RegisterTable table)
{
    for (const RegisterRow& row : table)
        if (row.number == number)
            return row;
    throw std::out_of_range("register number");
}

const RegisterRow* findRegister(std::string_view editor, RegisterTable table)
{
    // Rows nothing shows have an empty editor, which an empty search must not match.
    for (const RegisterRow& row : table)
        if (!row.editor.empty() && row.editor == editor)
            return &row;
    return nullptr;
}

}  // namespace vorn::model
