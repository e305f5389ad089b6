// The fixed reference texts shown beside the fields they explain.
#include "core/referencetexts.h"

namespace core {

namespace {

// Decodes the raw-string literals that hold the bodies and strips whitespace from both ends only.
// A body written as R"( followed by a line break, then <ol> to </ol>, then another line break,
// comes out starting at <ol> and ending at </ol>. Line breaks and blank lines inside the text are
// kept. Captions, headings and the shared closing sentence bypass this helper and are decoded
// untrimmed.
QString utf8(const char* text)
{
    // The literals carry no encoding prefix, so the compiler must emit narrow strings as UTF-8, or
    // accented letters such as ő and ű would be decoded wrongly. In a raw string the body ends at
    // the first closing parenthesis directly followed by a double quote. That pair must therefore
    // not occur inside a text, although parentheses and quoted HTML attributes are fine on their
    // own.
    return QString::fromUtf8(text).trimmed();
}

// Statute wording is never reproduced here; these lines send the reader to the official text.
const char* const NjtSentence =
    "A jogszabály szövegét a program nem tartalmazza; a hatályos szöveg a Nemzeti Jogszabálytárban (njt.hu) olvasható.";

// Closing paragraph for HTML bodies, appended with + after the body has been trimmed. Texts 5, 15,
// 19, 21 and 22 end with it. The plain-text entries take the same sentence from njtPlain()
// instead, so one edit of NjtSentence reaches both forms.
QString njtHtml()
{
    // The sentence goes between the tags without HTML escaping, which works because it holds no <
    // or & character. A new wording that needs either of them would have to be escaped here but
    // not in njtPlain(), for instance by calling toHtmlEscaped() on the decoded string. The tags
    // are pure ASCII, so QStringLiteral can hold them directly, while the accented sentence goes
    // through the UTF-8 decoder.
    return QStringLiteral("<p>") + QString::fromUtf8(NjtSentence) + QStringLiteral("</p>");
}

// Plain-text counterpart of njtHtml() for bodies shown as Memo, where a <p> tag would appear as
// literal characters. Texts 6, 7, 13 and 14 use it. Text 12 is also a Memo but closes without the
// sentence.
QString njtPlain()
{
    // The body before this has lost its trailing line break in utf8(), so the first newline ends
    // its last line and the second leaves one blank line, matching the paragraph spacing inside
    // the Memo bodies. The result must not be passed through utf8() or trimmed on its own, because
    // that would remove both newlines and glue the sentence to the preceding paragraph.
    return QStringLiteral("\n\n") + QString::fromUtf8(NjtSentence);
}

// Lists 1-4 summarise professional practice around the fitness-examination decree.
QString summaryOf33Html()
{
    // This paragraph already names the place where the official text can be read, so the four
    // lists that append it do not add njtHtml() as well; doing both would say it twice. The
    // wording is separate from NjtSentence, so a change to that sentence has to be repeated here
    // by hand. Trimming makes the result begin at <p>, and it can follow a closing </ol> or </ul>
    // directly because block elements need no separator in HTML.
    return utf8(R"(
<p>Szakmai összefoglaló, nem a jogszabály szövege. A munkaköri, szakmai, illetve személyi higiénés
alkalmasság orvosi vizsgálatáról és véleményezéséről szóló 33/1998. (VI. 24.) NM rendelet hatályos
szövege a Nemzeti Jogszabálytárban (njt.hu) olvasható.</p>
)");
}

// Assembles the whole list by calling the local add() once per text, in window order. The position
// of a call decides the number of its text, and the numbered comments between the calls are only
// labels that nothing checks. Putting a new entry in the middle, removing one or swapping two
// would renumber the entries that follow, and those windows would then show another window's text.
// A new text therefore belongs after the last call.
std::vector<ReferenceText> build()
{
    using D = ReferenceDisplay;
    // Must be declared before the lambda, which captures it by reference and uses its current size
    // as a counter. It may reallocate as it grows, so a pointer or reference to an element should
    // not be kept across add() calls.
    std::vector<ReferenceText> t;
    // The arguments are positional, and the bare bool is easy to misread: false gives the fixed
    // border and true a resizable window. The body is usually a temporary built from utf8() and an
    // optional closing paragraph. It lives until the end of the add() statement, which is long
    // enough because it is stored in the entry before the call returns. Caption and heading arrive
    // as undecoded UTF-8 literals, whereas the body is already a QString.
    auto add = [&t](const char* caption, D display, bool sizeable, const char* heading, const QString& body) {
        // A new value for each call, so nothing carries over from the previous text. Each of the
        // six fields is assigned below, which means the defaults in the struct never reach the
        // list. A field added to ReferenceText keeps its default in all texts until it is assigned
        // here too.
        ReferenceText r;
        // Numbers start at 1 and are taken before the entry is appended: the first call sees size
        // 0 and gets 1, the last sees size 21 and gets 22. This has to stay ahead of push_back,
        // otherwise the numbering would begin at 2 if the size were read afterwards. It also gives
        // the rule that the entry with number N sits at index N - 1.
        r.number = int(t.size()) + 1;
        // Decoded without trimming, unlike the bodies, so the captions of texts 6 and 17 keep the
        // space at their end. Code that looks up or compares a caption has to include that space.
        // Using utf8() here would silently change those two captions.
        r.caption = QString::fromUtf8(caption);
        // The mode has to agree with how the body is written, and nothing here verifies it. HTML
        // bodies may wrap lines freely, since a line break in the source counts as a space, and
        // must write a less-than sign as an entity, as the BMI table does. Memo bodies are literal
        // text: they carry no tags, each paragraph stays on one source line however long, and an
        // empty line separates paragraphs. Switching a text between Memo and another mode means
        // rewriting its body and exchanging njtPlain() with njtHtml().
        r.display = display;
        // Independent of the display mode, so it cannot be derived from it: among the Memo texts,
        // 6, 7 and 13 are fixed while 12 and 14 can be resized, and of the Table texts only 11
        // can. All the RichText entries, 15 to 22, are resizable.
        r.sizeable = sizeable;
        // An empty literal becomes an empty QString, which stands for no heading; only texts 6, 15
        // and 22 supply one. The heading is plain text in every mode, so markup does not belong in
        // it even when the body is HTML. The heading of text 6 is split into two adjacent literals
        // that the compiler joins, and the space before the first closing quote is what keeps the
        // two words at the seam apart.
        r.heading = QString::fromUtf8(heading);
        // Stored as received, with no further trimming or escaping. Whatever the caller appended
        // after utf8() is therefore preserved, including the blank line that njtPlain() puts
        // before its sentence.
        r.body = body;
        // Appending is the last step because it changes the size from which the next number is
        // computed. Copying the entry is cheap, since QString shares its character data until one
        // of the copies is modified.
        t.push_back(r);
    };

    // 1
    add("Fokozott pszichés terheléssel járó tevékenységek", D::Labels, false, "", utf8(R"(
<ol>
<li>Ügyeleti, készenléti rendszerben végzett munka.</li>
<li>Éjszakai munka, több műszakos (váltott műszakos) munkarend.</li>
<li>Tartósan nagy figyelmet és gyors döntést igénylő munka (pl. forgalomirányítás, diszpécserszolgálat, folyamatirányítás vezérlőteremben).</li>
<li>Emberi életért, testi épségért vagy jelentős anyagi értékért viselt közvetlen felelősséggel járó munka.</li>
<li>Időkényszer mellett, gépi ütemhez vagy szigorú teljesítménynormához kötött munka.</li>
<li>Egyhangú, monoton, ismétlődő munka.</li>
<li>Elszigetelten, egyedül végzett munka.</li>
<li>Ügyfelekkel, betegekkel, ellátottakkal való folyamatos, konfliktusokkal terhelt kapcsolattartás.</li>
<li>Agressziónak, erőszaknak kitett munka (pl. őrzés-védelem, pénzszállítás, pszichiátriai ellátás).</li>
<li>Rendkívüli, életveszélyes helyzetekben végzett munka (pl. mentés, tűzoltás, katasztrófaelhárítás).</li>
</ol>
)") + summaryOf33Html());

    // 2
    add("Pszichoszociális kóroki tényezők hatásának kitett munkavállalók", D::Labels, false, "", utf8(R"(
<ul>
<li>Egészségügyi és szociális ellátásban dolgozók (különösen sürgősségi, intenzív, pszichiátriai, onkológiai és idősgondozási területen).</li>
<li>Pedagógusok, gyermekfelügyeletet ellátók.</li>
<li>Rendvédelmi, őrző-védő és büntetés-végrehajtási feladatot ellátók.</li>
<li>Ügyfélszolgálati, pénztári és telefonos ügyfélszolgálati munkavállalók.</li>
<li>Személy- és áruszállításban dolgozó járművezetők, forgalomirányítók.</li>
<li>Vezetők és nagy felelősségű döntéseket hozó munkavállalók.</li>
<li>Éjszakai, illetve több műszakos munkarendben dolgozók.</li>
<li>Egyedül, elszigetelten dolgozók.</li>
<li>Bizonytalan foglalkoztatásban vagy átszervezés által érintett munkakörben dolgozók.</li>
</ul>
<p>Pszichoszociális kóroki tényező lehet például a tartós munkahelyi stressz, a túlterhelés, az időkényszer,
a szerepkonfliktus, a munkahelyi zaklatás és erőszak, a munka feletti befolyás hiánya, a munkahely
elvesztésének fenyegetése.</p>
)") + summaryOf33Html());

    // 3
    add("Járványügyi érdekből kiemelt munkakörök, tevékenységek", D::Labels, false, "", utf8(R"(
<ul>
<li>Élelmiszer előállítása, feldolgozása, csomagolása, tárolása, szállítása és forgalmazása, ha a dolgozó csomagolatlan élelmiszerrel érintkezik.</li>
<li>Közétkeztetés, vendéglátás (konyha, tálalás, felszolgálás).</li>
<li>Ivóvíz termelése, kezelése, tárolása és szolgáltatása, ha a dolgozó a vízzel vagy a vízzel érintkező felületekkel érintkezik.</li>
<li>Csecsemők és kisgyermekek gondozása, ellátása (bölcsőde, óvoda, csecsemőotthon, tejkonyha, anyatejgyűjtés).</li>
<li>Egészségügyi ellátás, különösen a közvetlen betegellátás (pl. újszülött-, csecsemő-, szülészeti, műtéti, intenzív, fertőző és hemodialízis osztály).</li>
<li>Ápolás, gondozás szociális intézményben.</li>
</ul>
)") + summaryOf33Html());

    // 4
    add("Fokozottan baleseti veszélyekkel járó munkakörök, tevékenységek", D::Labels, false, "", utf8(R"(
<ul>
<li>Magasban végzett munka (létra, állvány, tető, emelőkosár) leesés veszélyével.</li>
<li>Mozgó, forgó géprészek közelében vagy kezelésével végzett munka.</li>
<li>Villamos berendezéseken, feszültség közelében végzett munka.</li>
<li>Járművezetés; anyagmozgató, emelő- és földmunkagépek (targonca, daru, kotrógép) kezelése.</li>
<li>Nyomástartó berendezések, kazánok, gázpalackok kezelése.</li>
<li>Tűz- és robbanásveszélyes anyagokkal, robbanóanyagokkal végzett munka.</li>
<li>Zárt térben (tartály, akna, csatorna, siló) végzett munka.</li>
<li>Víz mellett, víz felett vagy vízben végzett munka.</li>
<li>Forró vagy olvadt anyagokkal végzett munka (kohászat, öntöde, hegesztés).</li>
<li>Fakitermelés, motorfűrésszel végzett munka; földmunka, árokásás beomlásveszéllyel.</li>
<li>Lőfegyverrel végzett szolgálat, fegyveres őrzés.</li>
<li>Egyedül végzett veszélyes munka, ahol baleset esetén a segítség késhet.</li>
</ul>
)") + summaryOf33Html());

    // 5
    add("33/1998. (VI. 24.) NM rendelet", D::Labels, false, "", utf8(R"(
<p><b>33/1998. (VI. 24.) NM rendelet</b><br>
a munkaköri, szakmai, illetve személyi higiénés alkalmasság orvosi vizsgálatáról és véleményezéséről</p>
<p>Érintett részek: az 1. § (értelmező rendelkezések), a munkaköri alkalmassági vizsgálatok fajtáira
(többek között előzetes, időszakos és soron kívüli vizsgálat), elvégzésük rendjére és a vélemény
közlésére vonatkozó rendelkezések, valamint a rendelet mellékletei.</p>
<p>A rendelet határozza meg, mikor és milyen vizsgálat alapján kell véleményezni a munkavállaló
munkaköri, szakmai, illetve személyi higiénés alkalmasságát, és ki végzi a vizsgálatot.</p>
)") + njtHtml());

    // 6
    add("22/1991. (XI. 15.) NM rendelet ", D::Memo, false,
        "22/1991. (XI. 15.) NM rendelet a kézilőfegyverek, lőszerek, gáz- és riasztófegyverek megszerzésének "
        "és tartásának egészségi alkalmassági feltételeiről és vizsgálatáról",
        utf8(R"(
Érintett részek: a rendelet vizsgálati szabályai, köztük az 1. § (a vizsgálat célja), az alkalmassági csoportok, valamint az előzetes, az időszakos (7. §) és a soron kívüli vizsgálat rendje.

A vizsgálat célja annak megállapítása, hogy a lőfegyvertartási engedélyt kérelmező vagy azzal rendelkező személynek van-e olyan betegsége, testi, szellemi vagy érzékszervi fogyatékossága, amely a lőfegyver biztonságos használatára egészségileg alkalmatlanná teszi. Az időszakos vizsgálat gyakorisága az alkalmassági csoporttól és az életkortól függ.
)") + njtPlain());

    // 7
    add("1. számú melléklet a 22/1991. (XI. 15.) NM rendelethez", D::Memo, false, "", utf8(R"(
22/1991. (XI. 15.) NM rendelet a kézilőfegyverek, lőszerek, gáz- és riasztófegyverek megszerzésének és tartásának egészségi alkalmassági feltételeiről és vizsgálatáról – 1. számú melléklet

A melléklet azokat a betegségeket, fogyatékosságokat és állapotokat sorolja fel, amelyek fennállása esetén a vizsgált személy lőfegyver megszerzésére és tartására egészségileg alkalmatlan (kizáró egészségi állapotok). A pontok állapotcsoportok szerint tagolódnak.
)") + njtPlain());

    // 8
    add("Kockázati szintek meghatározása és a hozzájuk tartozó értékelés", D::Table, false, "", utf8(R"(
<p>A pszichoszociális vizsgálat minden megállapításához a súlyosság, ártalom hatása választható ki;
ebből adódik a megállapítás kockázati szintje. Az öt szint és a hozzájuk tartozó teendő:</p>
<table border="1" cellpadding="3" cellspacing="0">
<tr><th>Súlyosság, ártalom hatása</th><th>Kockázat szintje</th><th>Definiálás</th></tr>
<tr><td>Nincs ártalom<br>Nem befolyásoló tényező</td><td>Kis (triviális)</td><td>Nincs szükség újabb intézkedésre, sem feljegyzésekre.</td></tr>
<tr><td>Kisebb ártalom<br>Enyhén befolyásoló tényező</td><td>Elviselhető</td><td>Nincs szükség újabb intézkedésre. Megfontolható gazdaságosabb megoldás bevezetése vagy olyan javítás, amely nem jár többletköltséggel. Figyelemmel kísérés szükséges annak biztosítására, hogy az ellenőrzések folytatódjanak.</td></tr>
<tr><td>Időnként előforduló ártalom<br>Bizonytalan hatás</td><td>Mérsékelt</td><td>Igyekezni kell csökkenteni a kockázatot, de a megelőzés költségeit gondosan kell mérlegelni és korlátozni. A kockázatcsökkentő intézkedéseket záros határidőn belül meg kell tenni. Ha a mérsékelt kockázat rendkívül ártalmas következményekkel párosult, újabb értékelés válhat szükségessé, hogy az intézkedések javításának szükségességét az ártalom bekövetkezésének valószínűségére vonatkozó pontosabb számításokra alapozhassák.</td></tr>
<tr><td>Jelentős ártalom<br>Gyakori behatás</td><td>Lényeges</td><td>A munka csak akkor induljon, ha a kockázatot csökkentették. Ehhez jelentős erőforrásokra lehet szükség. Ha a munka már megindult, sürgős intézkedésre van szükség.</td></tr>
<tr><td>Súlyos ártalom<br>Maradandó hatás</td><td>Elfogadhatatlan</td><td>A munka ne induljon, illetve ne folytatódjon, amíg a kockázatot nem csökkentették. Ha a kockázat nagy ráfordításokkal sem csökkenthető, a munkát tiltani kell.</td></tr>
</table>
)"));

    // 9
    add("BMI (testtömeg-index)", D::Table, false, "", utf8(R"(
<p><b>BMI = testtömeg (kg) / testmagasság² (m²)</b></p>
<table border="1" cellpadding="3" cellspacing="0">
<tr><th>Kategória</th><th>Nők*</th><th>Férfiak*</th></tr>
<tr><td>Súlyos soványság</td><td>&lt; 16,0</td><td>&lt; 16,0</td></tr>
<tr><td>Mérsékelt soványság</td><td>16,0–16,9</td><td>16,0–16,9</td></tr>
<tr><td>Enyhe soványság</td><td>17,0–18,4</td><td>17,0–18,4</td></tr>
<tr><td>Normál testtömeg</td><td>18,5–24,9</td><td>18,5–24,9</td></tr>
<tr><td>Túlsúly</td><td>25,0–29,9</td><td>25,0–29,9</td></tr>
<tr><td>I. fokú elhízás</td><td>30,0–34,9</td><td>30,0–34,9</td></tr>
<tr><td>II. fokú elhízás</td><td>35,0–39,9</td><td>35,0–39,9</td></tr>
<tr><td>III. fokú elhízás</td><td>≥ 40,0</td><td>≥ 40,0</td></tr>
</table>
<p>Soványság: BMI &lt; 18,5; elhízás: BMI ≥ 30.</p>
<p>* A WHO felnőttekre vonatkozó határértékei nőkre és férfiakra egyaránt érvényesek, ezért a két oszlop
azonos. Gyermekekre és serdülőkre nem alkalmazhatók; náluk életkor- és nemspecifikus percentilisek használatosak.</p>
)"));

    // 10
    add("Jogszabályváltozás", D::Labels, false, "", utf8(R"(
<p>Jogszabály-módosítás megszüntette a foglalkozás-egészségügyi szolgálatnak azt a kötelezettségét, hogy
a munkavállalói létszámról évente jelentést küldjön az OMMF-nek (Országos Munkavédelmi és Munkaügyi Főfelügyelőség).</p>
<p>A „Jelentés az OMMF-nek” menüpontot ezért már nem kell használni.</p>
)"));

    // 11
    add("Nemzetközi kategóriák a 2006/126/EK irányelvnek megfelelően 2013. január 19-től", D::Table, true, "", utf8(R"(
<table border="1" cellpadding="3" cellspacing="0">
<tr><th>Kategória</th><th>Járművek</th></tr>
<tr><td><b>AM</b></td><td>Két- vagy háromkerekű segédmotoros kerékpár (legfeljebb 45 km/h tervezési sebesség), könnyű négykerekű motorkerékpár.</td></tr>
<tr><td><b>A1</b></td><td>Legfeljebb 125 cm³ hengerűrtartalmú, legfeljebb 11 kW teljesítményű motorkerékpár, legfeljebb 0,1 kW/kg teljesítmény/tömeg aránnyal; legfeljebb 15 kW teljesítményű motoros tricikli.</td></tr>
<tr><td><b>A2</b></td><td>Legfeljebb 35 kW teljesítményű motorkerékpár, legfeljebb 0,2 kW/kg teljesítmény/tömeg aránnyal, amely nem ennek kétszeresét meghaladó teljesítményű járműből származik.</td></tr>
<tr><td><b>A</b></td><td>Motorkerékpár teljesítménykorlát nélkül; 15 kW-nál nagyobb teljesítményű motoros tricikli.</td></tr>
<tr><td><b>B1</b></td><td>Négykerekű motorkerékpár legfeljebb 15 kW teljesítménnyel, legfeljebb 400 kg (áruszállításra 550 kg) saját tömeggel.</td></tr>
<tr><td><b>B</b></td><td>Legfeljebb 3500 kg megengedett legnagyobb össztömegű, a vezetőn kívül legfeljebb 8 személy szállítására tervezett gépkocsi; legfeljebb 750 kg-os pótkocsival, vagy nehezebb pótkocsival, ha a szerelvény megengedett legnagyobb össztömege legfeljebb 3500 kg.</td></tr>
<tr><td><b>BE</b></td><td>B kategóriás vontatóból és legfeljebb 3500 kg megengedett legnagyobb össztömegű pótkocsiból álló szerelvény.</td></tr>
<tr><td><b>C1</b></td><td>3500 kg-ot meghaladó, de legfeljebb 7500 kg megengedett legnagyobb össztömegű, a vezetőn kívül legfeljebb 8 személy szállítására tervezett gépkocsi; legfeljebb 750 kg-os pótkocsival.</td></tr>
<tr><td><b>C1E</b></td><td>C1 kategóriás vontatóból és 750 kg-ot meghaladó pótkocsiból, illetve B kategóriás vontatóból és 3500 kg-ot meghaladó pótkocsiból álló szerelvény, legfeljebb 12 000 kg megengedett legnagyobb össztömeggel.</td></tr>
<tr><td><b>C</b></td><td>3500 kg-ot meghaladó megengedett legnagyobb össztömegű, a vezetőn kívül legfeljebb 8 személy szállítására tervezett gépkocsi; legfeljebb 750 kg-os pótkocsival.</td></tr>
<tr><td><b>CE</b></td><td>C kategóriás vontatóból és 750 kg-ot meghaladó pótkocsiból álló szerelvény.</td></tr>
<tr><td><b>D1</b></td><td>A vezetőn kívül legfeljebb 16 személy szállítására tervezett, legfeljebb 8 m hosszú gépkocsi; legfeljebb 750 kg-os pótkocsival.</td></tr>
<tr><td><b>D1E</b></td><td>D1 kategóriás vontatóból és 750 kg-ot meghaladó pótkocsiból álló szerelvény.</td></tr>
<tr><td><b>D</b></td><td>A vezetőn kívül 8-nál több személy szállítására tervezett gépkocsi; legfeljebb 750 kg-os pótkocsival.</td></tr>
<tr><td><b>DE</b></td><td>D kategóriás vontatóból és 750 kg-ot meghaladó pótkocsiból álló szerelvény.</td></tr>
<tr><th colspan="2">Nemzeti kategóriák (csak belföldön érvényesek)</th></tr>
<tr><td><b>T</b></td><td>Mezőgazdasági vontató (traktor), pótkocsival is.</td></tr>
<tr><td><b>TR</b></td><td>Trolibusz.</td></tr>
</table>
<p>Tájékoztató összefoglaló, nem a jogszabály szövege. A további nemzeti kategóriákat a táblázat nem sorolja fel.</p>
)"));

    // 12
    add("Megjegyzés", D::Memo, true, "", utf8(R"(
A részletes foglalkoztathatósági szakvélemény nyomtatvány annak a jogszabályi mellékletnek a mintáját követi, amely 2013. január 1-jén hatályát vesztette.

Ettől a naptól kezdve a nyomtatványt nem kell használni.
)"));

    // 13
    add("Egészségi alkalmassági vizsgálat határideje", D::Memo, false, "", utf8(R"(
A közúti járművezetők egészségi alkalmassági vizsgálatának határidejét a közúti járművezetők egészségi alkalmasságának megállapításáról szóló 13/1992. (VI. 26.) NM rendelet időszakos vizsgálatra vonatkozó rendelkezései határozzák meg.

A határidő az alkalmassági csoporttól (1. vagy 2. csoport) és a vizsgált személy életkorától függ: a 2. csoportban általában rövidebb, mint az 1. csoportban, és az életkor előrehaladtával mindkét csoportban rövidül. Egészségi ok miatt a vizsgáló orvos az előírtnál rövidebb határidőt is megállapíthat.
)") + njtPlain());

    // 14
    add("Alkalmassági csoportok", D::Memo, true, "", utf8(R"(
1. csoport: AM, A1, A2, A, B1, B és BE kategória.

2. csoport: C1, C1E, C, CE, D1, D1E, D és DE kategória.

A csoportosítás a 2006/126/EK irányelv III. mellékletét követi. Az irányelv megengedi, hogy a tagállamok a B kategóriás járművet hivatásszerűen vezetőkre (pl. taxi, mentőautó) is a 2. csoport követelményeit alkalmazzák.

A nemzeti kategóriák (pl. T, TR) és a hivatásszerű járművezetés csoportba sorolását a közúti járművezetők egészségi alkalmasságának megállapításáról szóló 13/1992. (VI. 26.) NM rendelet határozza meg.
)") + njtPlain());

    // 15
    add("A tevékenységek foglalkozás-egészségi osztályba sorolása", D::RichText, true,
        "A tevékenységek foglalkozás-egészségi osztályba sorolása", utf8(R"(
<p><b>89/1995. (VII. 14.) Korm. rendelet a foglalkozás-egészségügyi szolgálatról</b></p>
<p>Érintett rész: a rendelet osztályba sorolásra vonatkozó rendelkezései és melléklete.</p>
<p>A rendelet a munkavégzés során előforduló egészségkárosító kockázatok jellege és mértéke alapján
a tevékenységeket négy foglalkozás-egészségügyi osztályba (I–IV. osztály) sorolja.</p>
)") + njtHtml());

    // 16: the values are those of the employee register's status combo
    add("Státusz", D::RichText, true, "", utf8(R"(
<p>A dolgozó státusza a következő értékek egyike:</p>
<ul>
<li><b>Munkában</b> – a dolgozó a munkáltatónál dolgozik. Új dolgozó felvételekor a program ezt az értéket adja meg.</li>
<li><b>Ideiglenesen távol</b> – a munkaviszony fennáll, de a dolgozó átmenetileg nem dolgozik (pl. tartós betegség, szülési szabadság, gyermekgondozás, fizetés nélküli szabadság miatt). A dolgozók listájában sárga háttérrel jelenik meg.</li>
<li><b>Kilépett</b> – a munkaviszony megszűnt. Ennél az értéknél a kilépés dátumát is meg kell adni: kiválasztáskor a program a mai napot írja be, dátum nélkül az adat nem menthető. A listában narancssárga háttérrel jelenik meg, és a felhasználói beállítások „Kilépett dolgozók szűrése” jelölőnégyzetével a listából elrejthető.</li>
</ul>
<p>Ha a státusz „Kilépett”-ről más értékre változik, a program a kilépés dátumát törli.</p>
)"));

    // 17
    add("Fokozott pszichés terhelésnek kitett munkavállalók ", D::RichText, true, "", utf8(R"(
<p><b>Éjszakai munka:</b> a 22 és 6 óra közötti időszakban végzett munka.</p>
<p><b>Éjszakai munkavállaló:</b> aki rendes munkaidejéből rendszeresen legalább három órát éjszakai
időszakban dolgozik (a 2003/88/EK munkaidő-irányelv fogalma szerint).</p>
<p><b>Több műszakos (váltott műszakos) munka:</b> olyan munkaszervezés, amelyben a munkavállalók előre
meghatározott beosztás szerint, egymást váltva végzik ugyanazt a munkát, így a munkavállaló munkaideje
rendszeresen a nap különböző szakaszaira (pl. délelőtt, délután, éjszaka) esik.</p>
<p>Mindkét munkarend fokozott pszichés terhelés forrása lehet (a napi bioritmus felborulása, alvászavar,
a családi és társas élet nehézségei), ezért a munkaköri alkalmasság elbírálásakor figyelembe kell venni.</p>
<p>A meghatározások a munka törvénykönyvéről szóló 2012. évi I. törvény, illetve a 2003/88/EK irányelv
fogalmait foglalják össze, nem a jogszabályok szövegét idézik.</p>
)"));

    // 18
    add("Engedélyek típusa", D::RichText, true, "", utf8(R"(
<p>A gépkezelői jogosítványhoz kötött gépek főbb csoportjai szakmák szerint:</p>
<table border="1" cellpadding="3" cellspacing="0">
<tr><th>Gépcsoport</th><th>Példák</th></tr>
<tr><td>Földmunkagépek</td><td>kotrógép, homlokrakodó, tolólapos gép (dózer), földgyalu (gréder), árokásó gép, tömörítő henger</td></tr>
<tr><td>Emelőgépek</td><td>autódaru, toronydaru, futódaru, bakdaru, hidraulikus rakodódaru, építési teher- és személyemelő, emelőkosaras gép</td></tr>
<tr><td>Anyagmozgató gépek</td><td>vezetőüléses és gyalogkíséretű targoncák, rakodógépek, dömper</td></tr>
<tr><td>Építőipari és útépítő gépek</td><td>aszfaltterítő, betonszivattyú, cölöpverő és fúróberendezés, útépítő hengerek</td></tr>
<tr><td>Mezőgazdasági és erdészeti gépek</td><td>mezőgazdasági erő- és munkagépek, arató-cséplő gép, erdészeti kihordó és fakitermelő gép</td></tr>
</table>
<p>Tájékoztató áttekintés. A gépcsoportok hivatalos besorolását és jelölését a gépkezelői képzésre és
vizsgáztatásra vonatkozó hatályos szabályok tartalmazzák.</p>
)"));

    // 19
    add("21/2002. (XI. 8.) GKM-ESzCsM együttes rendelet", D::RichText, true, "", utf8(R"(
<p><b>21/2002. (XI. 8.) GKM–ESZCSM együttes rendelet</b><br>
a hajózási egészségi alkalmasság feltételeiről és vizsgálati rendjéről</p>
<p>Érintett részek: az 1. § (a rendelet hatálya), a vizsgálatok rendjére és az egészségi
követelményekre vonatkozó rendelkezések, valamint a rendelet mellékletei.</p>
<p>A rendelet a magyar lobogó alatt közlekedő úszólétesítményeken hajózási szolgálatot ellátók, a magyar
hajózási hatóság által kiállított képesítő okmánnyal rendelkezők, a kedvtelési célú vízijárművek vezetői
és a hajózási oktatásban részt vevők egészségi alkalmasságának feltételeit és vizsgálatának rendjét szabályozza.</p>
)") + njtHtml());

    // 20
    add("MUNKAKÖRÖKHÖZ KAPCSOLÓDÓ VÉDŐOLTÁSOK", D::RichText, true, "", utf8(R"(
<table border="1" cellpadding="3" cellspacing="0">
<tr><th>Védőoltás</th><th>Munkakörök, tevékenységek</th></tr>
<tr><td>Hepatitis B</td><td>Vérrel, testnedvekkel érintkező egészségügyi dolgozók és egészségügyi tanulók; laboratóriumi dolgozók; szociális intézmények ápolói; mentők; tűszúrásos sérülés veszélyével járó hulladékkezelés.</td></tr>
<tr><td>Hepatitis A</td><td>Szennyvízzel, csatornával dolgozók; gyermekintézmények dolgozói; fertőző osztályon és hepatitis A vírussal dolgozó laboratóriumban dolgozók.</td></tr>
<tr><td>Kullancsencephalitis</td><td>Erdészet, vadgazdálkodás, mezőgazdaság, természetvédelem, egyéb terepen végzett munka kullancsfertőzött területen.</td></tr>
<tr><td>Veszettség (expozíció előtti)</td><td>Állatorvosok, állatgondozók, gyepmesterek, vadászok, vadőrök, denevérekkel foglalkozók, veszettségvírussal dolgozó laboratóriumi személyzet.</td></tr>
<tr><td>Hastífusz</td><td>Indokolt esetben szennyvízzel, csatornával dolgozók; a kórokozóval dolgozó laboratóriumi személyzet.</td></tr>
<tr><td>Influenza (évente)</td><td>Betegekkel, idősekkel érintkező egészségügyi és szociális intézményi dolgozók.</td></tr>
<tr><td>Tetanusz (emlékeztető)</td><td>Sérülésveszélyes munkák: mezőgazdaság, kertészet, építőipar, hulladékkezelés.</td></tr>
<tr><td>Kanyaró, mumpsz, rubeola; bárányhimlő</td><td>Védettséggel nem rendelkező egészségügyi dolgozók és gyermekintézmények dolgozói.</td></tr>
<tr><td>Pertussis (felnőtt kombinált oltás)</td><td>Újszülöttekkel, csecsemőkkel foglalkozó egészségügyi dolgozók.</td></tr>
</table>
<p>Szakmai ajánlások összefoglalója. A kötelező és az ajánlott védőoltások körét jogszabály és az adott
évre kiadott védőoltási módszertani levél határozza meg.</p>
)"));

    // 21
    add("Munkavédelmi törvény változása", D::RichText, true, "", utf8(R"(
<p><b>1993. évi XCIII. törvény a munkavédelemről (Mvt.)</b></p>
<p>Érintett rész: a munkabalesetek bejelentésére, kivizsgálására és nyilvántartására vonatkozó
rendelkezések (64. §).</p>
<p>A módosítás a munkabalesetek kivizsgálására vonatkozó szabályokat érintette. Ezek a szabályok
határozzák meg, hogy a munkáltató mely baleseteket, milyen határidővel és kinek köteles bejelenteni, és
hogyan kell a balesetet kivizsgálni és jegyzőkönyvben rögzíteni. A részletes szabályokat a törvény végrehajtásáról szóló 5/1993. (XII. 26.) MüM
rendelet is tartalmazza.</p>
)") + njtHtml());

    // 22
    add("Járványügyi érdekből végzett szűrővizsgálatok", D::RichText, true,
        "Járványügyi érdekből végzett szűrővizsgálatok", utf8(R"(
<ul>
<li><b>Tüdőszűrés (mellkasröntgen)</b> – tuberkulózis kiszűrésére a járványügyi szempontból kiemelt
munkakörökben (pl. egészségügyi, gyermek- és szociális intézményi, élelmiszeripari munkakör).</li>
<li><b>Széklet bakteriológiai vizsgálata</b> (Salmonella, Shigella, indokolt esetben más kórokozók) –
élelmiszerrel, ivóvízzel foglalkozóknál, csecsemő- és kisgyermekgondozóknál: munkába lépés előtt,
továbbá hasmenéses megbetegedés, fertőző beteggel való érintkezés vagy járványgyanú esetén.</li>
<li><b>Bőr és látható nyálkahártyák vizsgálata</b> – gennyes bőrelváltozás, fertőző bőrbetegség kizárására
élelmiszerrel foglalkozóknál.</li>
<li><b>Orr- és garatváladék vizsgálata</b> (pl. Staphylococcus aureus hordozás) – indokolt esetben műtői,
újszülött- és intenzív osztályos munkakörben.</li>
<li><b>Szerológiai vizsgálatok</b> (pl. hepatitis B, C) – vérrel érintkező egészségügyi munkakörökben,
indokolt esetben.</li>
</ul>
<p>Szakmai összefoglaló. A kötelező vizsgálatok körét és gyakoriságát a 33/1998. (VI. 24.) NM rendelet,
valamint a fertőző betegségek és a járványok megelőzése érdekében szükséges járványügyi intézkedésekről
szóló 18/1998. (VI. 3.) NM rendelet határozza meg.</p>
)") + njtHtml());

    // The order of the add() calls is the final order; no sorting follows. Returning the local by
    // name lets the vector be moved or constructed in place, so the strings are not duplicated.
    return t;
}

} // namespace

// Gives callers shared, read-only access without copying. To fetch the text of window N, take
// index N - 1: window 1 is at index 0 and window 22 at index 21. No range check is made here, so a
// caller that indexes with an unchecked number must first ensure it lies between 1 and 22.
const std::vector<ReferenceText>& referenceTexts()
{
    // The list is built on the first call and reused afterwards. The language guarantees that a
    // function-local static is initialised once even if several threads arrive together, and
    // building on demand avoids depending on the initialisation order of globals in other source
    // files. The texts are fixed from then on; no translation call is involved, so a later change
    // of interface language does not alter them.
    static const std::vector<ReferenceText> texts = build();
    // The reference stays valid until static objects are destroyed at program exit, so a window
    // may keep it, or a reference to one entry, for its whole life. Because the vector is const,
    // it never reallocates after construction. Code that needs a modified text must copy the entry
    // first.
    return texts;
}

} // namespace core
