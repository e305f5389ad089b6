#pragma once
// The psychosocial sample and examination forms on a client with one
// employer and site, and helpers that write point trees by their numbers.
#include "risk_fixture.h"

#include <QKeyEvent>

#include "core/dm.h"
#include "core/texthelpers.h"
#include "risk/psz_tree.h"

namespace psztest {

// Types a text into a widget as the keyboard would, accented letters included.
inline void type(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

class PszTest : public risktest::RiskTest {
protected:
    void SetUp() override
    {
        RiskTest::SetUp();
        if (HasFatalFailure())
            return;
        // The suite shares one database: start from empty tables and no test trigger.
        conn().executeScript(QStringLiteral(
            "drop trigger if exists psz_refuse on kockazat_pszelemzespont;"
            "truncate kockazat_pszminta, kockazat_pszelemzes restart identity cascade;"));
        partner = value(QStringLiteral("insert into partner (nev) values ('Lélek Kft.') returning partner_kod")).toLongLong();
        site = value(QStringLiteral("insert into telephely (telephely_pkod, nev, isz, telepules, cim) "
                                    "values ($1, 'Központ', '1111', 'Budapest', 'Fő u. 1.') returning telephely_kod"),
                     {partner})
                   .toLongLong();
        conn().exec(QStringLiteral("update zelvo_user set partner_kod = $1, telephely_kod = $2, kelthely = 'Budapest', "
                                   "kelthely_van = true where felhasznalo = 'admin'"),
                    {partner, site});
        app.dm()->ZQueryUser.refresh();
    }

    qint64 addSample(const QString& name)
    {
        return value(QStringLiteral("insert into kockazat_pszminta (nev) values ($1) returning kockazat_pszminta_kod"), {name})
            .toLongLong();
    }

    // Points by their numbers, each with the text "P" + number (the point's
    // identity in the checks), written as a numbered tree stands.
    void addPoints(const QString& table, qint64 tree, const QStringList& numbers)
    {
        for (const QString& n : numbers) {
            const int dot = int(n.lastIndexOf(QLatin1Char('.')));
            const QString parent = dot < 0 ? QString() : n.left(dot);
            conn().exec(QStringLiteral("insert into %1 (%1_tkod, szulo, ertek, melyseg, sorszam, sorszamszov, szuloszov, "
                                       "szoveg, engedely) values ($1, $2::text, $3::text, $4, $5, %2, %3, $6, '1')")
                            .arg(table, risk::PadDottedSql(QStringLiteral("$3::text")),
                                 risk::PadDottedSql(QStringLiteral("$2::text"))),
                        {tree, parent.isEmpty() ? QVariant() : QVariant(parent), n, int(n.count(QLatin1Char('.')) + 1),
                         n.mid(dot + 1).toInt(), QStringLiteral("P") + n});
        }
        risk::UpdateLeafFlags(conn(), table == QLatin1String("kockazat_pszmintapont") ? risk::PointTree::SamplePoints()
                                                                                     : risk::PointTree::ExaminationPoints(),
                              tree, QStringLiteral("teszt"));
    }

    // "number text depth sortkey leaf" for each point in list order.
    QStringList tree(const QString& table, qint64 key)
    {
        db::Query q(&conn());
        q.setSql(QStringLiteral("select ertek, szoveg, melyseg, sorszamszov, engedely, szulo, szuloszov, sorszam from %1 "
                                "where %1_tkod = :k order by sorszamszov")
                     .arg(table));
        q.setParam(QStringLiteral("k"), key);
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next()) {
            out << QStringLiteral("%1 %2 %3 %4 %5").arg(q.field(0).asString(), q.field(1).asString(), q.field(2).asString(),
                                                        q.field(3).asString(), q.field(4).asString());
            // The columns that follow from the number agree with it.
            const QString n = q.field(0).asString();
            const int dot = int(n.lastIndexOf(QLatin1Char('.')));
            EXPECT_EQ(q.field(5).asString(), dot < 0 ? QString() : n.left(dot)) << n.toStdString();
            EXPECT_EQ(q.field(6).asString(), core::PadDottedNumber(q.field(5).asString())) << n.toStdString();
            EXPECT_EQ(q.field(7).asInteger(), n.mid(dot + 1).toInt()) << n.toStdString();
        }
        return out;
    }

    qint64 partner = 0, site = 0;
};

} // namespace psztest
