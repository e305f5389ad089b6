#pragma once
#include <QString>
#include <vector>

namespace core {

// How a reference window lays out its text.
enum class ReferenceDisplay {
    Labels,     // body as rich-text labels (simple HTML), heading above
    Memo,       // heading label above a read-only plain-text box holding body
    Table,      // body is an HTML table (drawn tables of ranges and categories)
    RichText,   // heading label (may be empty) above a read-only rich-text pane holding body (HTML)
};

// One of the fixed reference texts that the TFormHelp1 … TFormHelp22 windows
// show beside the fields they explain.
struct ReferenceText {
    int number = 0;            // N of TFormHelpN
    QString caption;           // window caption, exactly
    ReferenceDisplay display = ReferenceDisplay::Labels;
    bool sizeable = false;     // false: fixed dialog border
    QString heading;           // plain text; "" for none
    QString body;              // HTML, or plain text for Memo
};

// All 22, in order of their number.
const std::vector<ReferenceText>& referenceTexts();

} // namespace core
