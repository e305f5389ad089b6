/*
 * Ties an input mask to a data-aware edit by replacing its link's writer, so that an unfilled mask
 * is stored as a cleared field.
 */
#include "masked_edit.h"
#include "db_controls.h"
#include "field_link.h"

#include <algorithm>

namespace ui {

bool onlySeparators(const QString& text)
{
    // An empty text passes too, since none_of holds for an empty range.
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

void setEditMask(DbEdit* edit, const QString& mask)
{
    edit->setInputMask(mask);
    FieldLink* link = edit->dataLink();
    link->writer = [edit] {
        const QString text = edit->text();
        if (!edit->inputMask().isEmpty() && onlySeparators(text))
            edit->field()->clear();
        else
            edit->field()->setValue(text);
    };
    // Show the row's value again through the mask.
    link->reset();
}

} // namespace ui
