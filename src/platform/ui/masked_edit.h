#pragma once
#include <QString>

namespace ui {

class DbEdit;

// Gives a data-aware edit an input mask such as "(99)999-99-99"; an empty
// mask takes it away. While a mask is set, an edit left without a single
// letter or digit stores null: the mask's separators alone ("()--", "--")
// are no value.
void setEditMask(DbEdit* edit, const QString& mask);

// True when the text holds nothing but separators and blanks.
bool onlySeparators(const QString& text);

} // namespace ui
