#include "core/referencetexts.h"

#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

using core::ReferenceDisplay;

TEST(ReferenceTexts, TwentyTwoNumberedWindowsWithShowableBodies)
{
    const auto& texts = core::referenceTexts();
    ASSERT_EQ(texts.size(), 22u);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const core::ReferenceText& t = texts[i];
        SCOPED_TRACE(t.caption.toStdString());
        EXPECT_EQ(t.number, int(i) + 1);
        EXPECT_FALSE(t.caption.trimmed().isEmpty());
        // The two captions carry a trailing blank; no other caption does.
        EXPECT_EQ(t.caption.endsWith(QLatin1Char(' ')), t.number == 6 || t.number == 17);
        ASSERT_FALSE(t.body.trimmed().isEmpty());
        if (t.display == ReferenceDisplay::Memo) {
            // A memo shows its body verbatim, so markup would be visible to the reader.
            EXPECT_FALSE(t.body.contains(QLatin1Char('<')));
        } else {
            QTextDocument doc;
            doc.setHtml(t.body);
            const QString plain = doc.toPlainText().trimmed();
            EXPECT_FALSE(plain.isEmpty());
            // Markup that failed to parse leaks its tags into the plain text.
            EXPECT_FALSE(plain.contains(QLatin1String("<p>")) || plain.contains(QLatin1String("<td>")));
        }
        if (t.display == ReferenceDisplay::Table)
            EXPECT_TRUE(t.body.contains(QLatin1String("<table")));
    }
    // Spot checks that the encoding survived: accented captions and the exact headings.
    EXPECT_EQ(texts[5].caption, QString::fromUtf8("22/1991. (XI. 15.) NM rendelet "));
    EXPECT_EQ(texts[16].caption, QString::fromUtf8("Fokozott pszichés terhelésnek kitett munkavállalók "));
    EXPECT_EQ(texts[19].caption, QString::fromUtf8("MUNKAKÖRÖKHÖZ KAPCSOLÓDÓ VÉDŐOLTÁSOK"));
    EXPECT_EQ(texts[14].heading, texts[14].caption);
    EXPECT_EQ(texts[21].heading, texts[21].caption);
}

} // namespace
