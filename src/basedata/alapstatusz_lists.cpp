/*
 * Turns fixed Hungarian text tables for medical examinations into shared Qt lists and finds
 * entries by column name. The tables are C strings; on its first call each accessor decodes what
 * it serves, through toList, toBoxes or a loop of its own, into a function-local static, and later
 * calls return a reference to that same object. FindingListOf and RiskBoxOf scan those statics and
 * return a pointer into them, or null for an unknown column. Nothing here changes a list once it
 * is built, so the references and pointers stay good until the program's statics are destroyed.
 */
#include "basedata/alapstatusz_lists.h"

#include <vector>

namespace basedata {

namespace {

// Raw form of a FindingList, one row of Findings. The items sit in a vector because their number
// differs by row, from 2 for idegrendszer to 12 for ekg. The vector allocates, so Findings is
// filled by code at program start, while the BoxDef arrays are constant data.
struct FindingDef {
    // The key FindingListOf compares: exact, case-sensitive and plain ASCII in every row.
    const char* column;
    const char* label;
    // Copied unchanged into the FindingList; no code here measures a text against it.
    int width;
    // The order carries meaning: normalTexts takes the first item as a normal finding, so a new
    // text belongs after it.
    std::vector<const char*> items;
};

// Raw form of a RiskBox. The rows below fill the fields by position, and all three have the same
// type, so a row with caption and hint swapped still compiles.
struct BoxDef {
    const char* column;
    const char* caption;
    const char* hint;
};

// An item is one choice even when it holds commas: "meleg, nedves" under bor is a single entry, so
// a text joined from several items cannot be split back at the commas. FindingLists must not be
// called from another file's static initialiser: it could run before this array is filled and
// would keep what it found for the whole run.
const FindingDef Findings[] = {
    {"mirigyek", "Mirigyek:", 80, {
      "norm tapintatú mirigyek, pajzsmirigy, benne göb nem tapintható",
      "pajzsmirigy diffuze megnagyobbodott", "pajzsmirigy állományában göbök tapinthatóak"}},
    {"bor", "Bőr:", 30, {
      "normális", "sápadt,", "meleg, nedves", "izzadt, zsíros", "eltérő pigmentációjú",
      "száraz elvékonyodott", "kemény, feszülő", "hámló", "repedezett"}},
    {"nyalkahartya", "Nyálkahártyák:", 30, {
      "kp. vértelt", "véreres foltok", "pigment foltok", "nyálkahártya sérülés"}},
    {"szajureg", "Szájüreg:", 30, {
      "normális", "ajakciamosis", "szájzug berepedés", "aphta"}},
    {"nyelv", "Nyelv:", 30, {
      "nedves", "lepedékkel bevont", "száraz", "vörös, gyulladt, érzékeny"}},
    {"garat", "Garat:", 30, {
      "ép", "mandulák duzzadtak", "mandulákon tüszős duzzanat", "ödémás garatképletek"}},
    {"fogazat", "Fogazat:", 30, {
      "ép", "hiányos", "javított", "pótolt", "ápolatlan", "szúvas"}},
    {"vizenyo", "Vizenyő:", 30, {
      "ödéma nem látható", "ödéma a szem alatt", "ödéma mk. boka körül", "ödéma a sakrum felett"}},
    {"erzekszervek", "Érzékszervek:", 50, {
      "látás, hallás, szaglás eltérés nélkül", "jobb szemen tompa látás, látótér ép",
      "bal szemen tompa látás, látótér ép", "súgott beszédet 5 méterről nem hallja"}},
    {"erek", "Erek állapota:", 250, {
      "nyaki erek fölött zörej nem hallható, alsó végtagokon a tapintható helyeken normális",
      "arteria poplitea nem tapintható", "arteria tibialis posterior nem tapintható"}},
    {"sziv", "Szív:", 50, {
      "tiszta ritmusos szívhangok, zörej nem hallható", "ritmusos tachycard", "bradycard", "hallható hang",
      "arrhythmia"}},
    {"mellkas", "Mellkas:", 30, {
      "részarányos", "hordó alakú", "tölcsér alakú", "„tyúk” mell"}},
    {"tudo", "Tüdő:", 30, {
      "puha, sejtes alaplégzés", "gyengült légzés", "száraz, szörty zörejek", "nedves, szörty zörejek",
      "crepitatio "}},
    {"idegrendszer", "Idegrendszer:", 250, {
      "tudat tiszta, éber, pszichésen gondolatai rendezettek", "inreflexek kiválthatók"}},
    {"emlo", "Emlő:", 50, {
      "nemnek, kornak, alkatnak megfelelő", "behúzódott mellbimbó", "mirigyes, kóros resistentia tapintható",
      "neoplazmára gyanús csomó tapintható"}},
    {"has", "Has:", 250, {
      "a has a mellkas szintjében a hasfal izomzata nem feszes, puha áttapintható, a hasban kóros elváltozás nem észlelhető",
      "jobb bordaív alatt a máj két ujjal nagyobb, kissé tömött tapintatú", "máj nem tapintható"}},
    {"rektalis", "Rektalis:", 250, {
      "vizsgálatot nem végeztünk",
      "ép anus gyűrű, nodus nem tapasztalható, valamint ujjal elérhető magasságig kóros képlet nem tapasztalható",
      "porckemény tapintatú prosztata", "rectumban ujjal elérhető magasságban kóros resistentia tapintható"}},
    {"mozgasszervek", "Mozgásszervek:", 250, {
      "alakilag, funkcionálisan épek", "csípőmozgásai mindkét oldalon nagy foltokban beszűkültek",
      "a lábboltozat elsimult", "térdizületek deformálódtak",
      "a csukló mozgástartománya jelentősen beszűkült"}},
    {"ekg", "EKG:", 80, {
      "Sinus ritmus, kp. tengelyállás, norm. vez. idők norm. kamrai repol", "arrhythmia",
      "sinus tachycardia", "I fokú AV blokk", "II fokú AV blokk", "III fokú AV blokk", "ST elevació",
      "pitvarfibrilláció", "ST depressziók minden elvezetésben", "bal kamra hyperthrofia jelei",
      "kórós tengelyállás", "repolarizáció zavar"}},
    {"szem_szinlatas", "Színlátás:", 50, {
      "normális", "a nomális trichromasia - protanomál", "a nomális trichromasia - deuteranomál",
      "a nomális trichromasia - tritanomál", "dichromasia - protanopia", "dichromasia - deuteranópia",
      "dichromasia - tritanópia", "monochromasia - achromasia", "monochromasia - autoszomális"}},
};

// The columns of this array and of Chemicals form one key space for RiskBoxOf, so a new column
// must be absent from both; the k_ prefix occurs only in Chemicals. Keys are used as spelled,
// m_evbiracio included, and a change here alone makes lookups by the old spelling return null. The
// order is the array's, not that of the numbers in the names: be_jarvany_09 is at index 29,
// be_jarvany_08 at 30 and be_jarvany_07 at 31. The limits quoted in the hints, such as 11,0
// KJ/min, are display text that nothing here evaluates.
const BoxDef Risks[] = {
    {"f_konnyu", "Könnyű fizikai munka", "A könnyűmunka legnagyobb munkaenergia-forgalom értéke: 11,0 KJ/min"},
    {"f_kozepes", "Közepesen nehéz fizikai munka", "A közepesen nehéz munka legnagyobb munkaenergia-forgalom értéke: 14,0 KJ/min"},
    {"f_nehez", "Nehéz fizikai munka", "A nehéz munka legnagyobb munkaenergia-forgalom értéke: 17,5 KJ/min"},
    {"f_ho", "Hőexpozícióban végzett munka", "Ide azokat a munkavállalókat kell feltüntetni, akiknél a munkahelyi hőmérséklet meghaladja a 24 oC (K) EH hőmérsékletet"},
    {"f_hideg", "Hidegexpozícióban végzett munka", "Ide azokat a munkavállalókat kell feltüntetni, akik zárt térben plusz 10 oC alatt végzik munkájukat"},
    {"m_zaj", "Zajnak kitett munka", ""},
    {"m_hvibracio", "Helyileg ható vibrációnak kitett munka", ""},
    {"m_evbiracio", "Egésztest vibrációnak kitett munka", ""},
    {"m_tulnyomas", "Túlnyomás alatti munkavégzés", ""},
    {"m_ion", "Ionizáló sugárzásnak kitett munka", ""},
    {"m_ultraibolya", "Ultraibolya, infravörös, egyéb nem ionizálós ", ""},
    {"p_egyeb", "Egyéb", ""},
    {"p_tudofibr", "Tüdőfibr.-t ok. porok", ""},
    {"p_uveg", "Üveggyapot", ""},
    {"p_azbeszt", "Azbeszt", ""},
    {"i_pszichoszoc", "Pszichoszociális kóroki tényezők megléte", ""},
    {"i_ergonomia", "Ergonómiai kóroki tényezők megléte", ""},
    {"i_fokozottpsz", "Fokozott pszichés terheléssel járó tev.", ""},
    {"i_kepernyos", "Képernyős munkahelyen dolgozó", ""},
    {"i_ejszakai", "Éjszakai műszakban dolgozó", ""},
    {"i_valtott", "Váltott műszakban dolgozó", ""},
    {"be_jarvany", "Járványügyi érdekből kiemelt munkakör", ""},
    {"be_baleset", "Baleseti veszéllyel járó kóroki tényezők hatásának kitett munkakör", ""},
    {"be_jarvany_01", "1. Egészségügyi intézményekben ", ""},
    {"be_jarvany_02", "2. A bölcsődékben, óvodákban, csecsemő- és gyermekotthonokban ", ""},
    {"be_jarvany_03", "3. Az anyatejgyűjtő állomásokon ", ""},
    {"be_jarvany_04", "4. Közfogyasztásra szánt élelmiszer előállításával, valamint forgalmazásával foglalkozó", ""},
    {"be_jarvany_05", "5. Állattartó gazdaságban, egyéni gazdálkodónál a tej fejését, kezelését és feldolgozása", ""},
    {"be_jarvany_06", "6. Állami gazdaságnál, részvénytársaságnál, ... szarvasmarha-tenyésztés és -tartás", ""},
    {"be_jarvany_09", "9. Nagy-, közép- és kisüzemű gyógyszergyártás és elosztás területén ...", ""},
    {"be_jarvany_08", "8. Gyógynövény, gyógynövény-kivonat anyagok, készítmények előállításával, ...", ""},
    {"be_jarvany_07", "7. Ivóvízminőségű vízellátást szolgáló berendezések, létesítmények működésével, szer...", ""},
    {"b_bakterium", "Baktériumok", ""},
    {"b_virus", "Vírusok", ""},
    {"b_parazita", "Paraziták", ""},
    {"b_gomba", "Gombák", ""},
};

// Several keys begin with another key: k_benzol with k_benzola and k_benzoln, k_etilen with
// k_etileno. They stay distinct only because RiskBoxOf compares whole strings; a prefix match
// would take k_benzola for k_benzol.
const BoxDef Chemicals[] = {
    {"k_arzen", "Arzén és vegyületei", ""},
    {"k_benzol", "Benzol", ""},
    {"k_benzola", "Benzol aminovegyületei", ""},
    {"k_benzoln", "Benzol nitrovegyületei", ""},
    {"k_dimetil", "Dimetil-formamid", ""},
    {"k_dioxan", "Dioxan (dietilén dioxid)", ""},
    {"k_etilen", "Etiléndiklorid", ""},
    {"k_novenyv", "Növényvédőszerek", ""},
    {"k_higany", "Higany és vegyületei", ""},
    {"k_mangan", "Mangán", ""},
    {"k_kadmium", "Kadmium és vegyületei", ""},
    {"k_krom", "Króm és vegyületei", ""},
    {"k_metilb", "Metilbromid", ""},
    {"k_metilk", "Metilklorid", ""},
    {"k_kriolit", "Na-Al-fluorid (kriolit)", ""},
    {"k_nikkel", "Nikkel", ""},
    {"k_nitrogen", "Nitrogénoxidul", ""},
    {"k_olom", "Ólom és vegyületei", ""},
    {"k_szelen", "Szelén", ""},
    {"k_szenken", "Szénkéneg", ""},
    {"k_szentet", "Széntetraklorid", ""},
    {"k_sztirol", "Sztirol", ""},
    {"k_tetra", "Tetraklóretán", ""},
    {"k_toluol", "Toluol ", ""},
    {"k_triklor", "Triklóretilén", ""},
    {"k_trotyl", "Trinitrotoluol (trotyl)", ""},
    {"k_vanadium", "Vanádium", ""},
    {"k_vinil", "Vinilklorid ", ""},
    {"k_etileno", "Etilénoxid", ""},
};

// Each literal becomes one entry of AgentList, so the comma after it matters: without it the
// compiler joins two neighbouring literals into one name and reports no error. Commas inside the
// quotes are part of the name, as in "Salmonella paratyphi A, B, C".
const char* const Bacteria[] = {
    "Actinobacillus actinomycetemcomitans", "Actinomadura madurae", "Actinomadura pelletieri",
    "Actinomyces israellii", "Actinomyces pyogenes", "Actinomyces spp.",
    "Arcanobacterium haemolyticum (Corynebacterium haemolyticum)", "Bacillus anthracis",
    "Bacteroides fragilis", "Bartonella (Rochalimea) spp.", "Bartonella bacilliformis",
    "Bartonella quintana (Rochalimea quintana)", "Bordetella bronchiseptica", "Bordetella parapertussis",
    "Bordetella pertussis", "Borrellia burgdorferi", "Borrelia duttonii", "Borrelia recurrentis",
    "Borrelia spp.", "Brucella abortus", "Brucella canis ", "Brucella melitensis", "Brucella suis",
    "Burkholderia mallei (Pseudomonas pseudomallei)", "Campylobacter fetus", "Campylobacter jejuni ",
    "Campylobacter spp.", "Cardiobacterium hominis", "Chlamodoa psittaci (avian törzsek)",
    "Chlamydia pneumoniae", "Chlamydia psittaci (avian törzsek)", "Chlamydia psittaci (other törzsek)",
    "Chlamydia trachomatis", "Clostridium botulinum", "Clostridium perfrigens", "Clostridium spp.",
    "Clostridium tetani", "Corynebacterium diphtheriae", "Corynebacterium minutissimum",
    "Corynebacterium pseudotuberculosis", "Corynebacterium spp.", "Coxiella burnetii", "Edwarsiella tarda",
    "Ehrlichia sennetsu (Rickettsia sennetsu)", "Ehrlichia spp.", "Eikenella corrudens",
    "Enterobacter aerogenes/clocae", "Enterobacter spp.", "Enterrococcus ssp.",
    "Erysipelotrhix rhuisopathiae", "Escherichia coli (a nem pathogén törzsek kivételével)",
    "Escherichia coli, sejtmérgező törzsek (pl. O157:H7 vagy az O103)", "Flavobacterim meningosepticum",
    "Fluoribacter bozemanae (Legionella)", "Francisella tularensis (Typ A)",
    "Francisella tularensis (Typ B)", "Fusobacterium necrophorum", "Gardnella vaginalis",
    "Haemophilus ducreyi", "Haemophilus influenzae", "Haemophilus spp.", "Helicobacter pylori",
    "Klebsiella oxytoca", "Klebsiella penumophila", "Klebsiella spp.", "Legionella pneumophila",
    "Legionella spp.", "Lepstopira interrogans (minden serovariáns)", "Listeria ivanovii",
    "Listeria monocytogenes", "Morganella moganii", "Mycobacterium africantum",
    "Mycobacterium avium/intracellulare", "Mycobacterium bovis (kivéve BCG törzs)", "Mycobacterium chelonae",
    "Mycobacterium fortuitum", "Mycobacterium kansasii", "Mycobacterium leprae", "Mycobacterium malmoense",
    "Mycobacterium marinum", "Mycobacterium microti", "Mycobacterium paratuberculosis",
    "Mycobacterium scrofulaceum", "Mycobacterium simiae", "Mycobacterium szulgai",
    "Mycobacterium tuberculosis", "Mycobacterium ulcrerans", "Mycobacterium xenopi", "Mycoplasma caviae",
    "Mycoplasma hominis", "Mycoplasma pneumoniae", "Neisseria gonorrheae", "Neisseria meningitidis",
    "Nocardia alcalifaciens", "Nocardia asteroides", "Nocardia brasiliensis", "Nocardia farcinica",
    "Nocardia nova", "Nocardia otitidiscavarium", "Pasteurella multocida", "Pasteurella spp.",
    "Peptostreptococcus anaerobius", "Plesiomonas shigelloides", "Porphyromonas spp.", "Prevotella spp.",
    "Proteus miabilis", "Proteus penneri", "Proteus vulgaris", "Providencia alacafaciens",
    "Providencia rettgeri", "Providencia spp.", "Pseudomonas aeruginosa", "Rhodococcus equi",
    "Rickettsia akari", "Rickettsia canada", "Rickettsia conorii", "Rickettsia monana",
    "Rickettsia prowazekii", "Rickettsia rickettsii", "Rickettsia spp.", "Rickettsia tsatszgamushi",
    "Rickettsia typhi (Rickettsia mooseri)", "Salmonella (egyéb serovariánsok)", "Salmonella arizonae",
    "Salmonella enteritidis", "Salmonella paratyphi A, B, C", "Salmonella typhi", "Salmonella typhimurium",
    "Serpulina spp.", "Shigella boydii", "Shigella dysenteriae (1 típus)",
    "Shigella dysenteriae (más, mint az 1 típus)", "Shigella fexneri", "Shigella sonnei",
    "Staphylococcus aureus", "Staphylococcus moniliformis", "Streoptococcus pneumoniae",
    "Streoptococcus pyogenes", "Streoptococcus spp.", "Streoptococcus suis", "Treponema caretum",
    "Treponema pallidum", "Treponema pertenue", "Treponema spp.", "Vibrio cholerae (beleértve El Tor)",
    "Vibrio parahaemolyticus", "Vibrio spp.", "Yersinia enterocilitica", "Yersinia pestis",
    "Yersinia pseudotuberculopsis", "Yersinia spp."};

// Texts go out exactly as written. Some end in a space, such as "Hypr " and "Kuru ", and toList
// does not trim them, so a comparison with the trimmed name fails.
const char* const Viruses[] = {
    "Absettarov", "Acut haemorrhaggiás conjuctiviis vírus (AHC)",
    "Australia encephalitis (Murray Valley encephalitis)", "Bebaru vírus",
    "Belgrade (Dobrava néven is ismert)", "Bhanja", "BK and JC vírusok", "Buffalopox vírus (e)",
    "Bunyamwera vírus", "California encephalitis vírus", "Chikungunya vírus", "Coltivírus",
    "Cowpox (tehén himlő) vírus", "Coxsackie vírusok", "Creutzfeldt-Jakob betegség változat",
    "Crimean-Congo heamorrhagiás láz", "Cytomegalovírus", "Dengue vírus 1-4 típus",
    "Dhori és Thogoto vírusok", "Ebola vírus", "Echo vírusok", "Egyéb LCM-Lassa komplex vírusok",
    "Elephantpox (elefánt himlő) vírus (f)", "Emberi herpes vírus 7", "Emberi herpes vírus 8",
    "Epstein-Barr vírus", "Everglades vírus", "Fehérhimlő vírus (Variola vírus)", "Filoviridae",
    "Flexal vírus", "Germiston", "Gerstmann-Strussler-Scheinker szindróma", "Guaranito vírus",
    "Hantaan (Koreai haemorrhágiás láz)", "Hanzalova", "Hazara vírus",
    "Hepatitis A vírus (emberi enterovírus 72-s típus)", "Hepatitis B vírus", "Hepatitis C vírus",
    "Hepatitis E vírus", "Hepatitis G vírus", "Hepatitis D vírus Delta (b))",
    "Herpes simplex vírus types 1 és 2 típus", "Herpesvírus simiae (B vírus)",
    "Herpesvírus varicella-zoster", "Human B-lymphotrop vírus (HBLV-HHV6)",
    "Human immununodeficiencia vírusok", "Huma papillomavírusok", "Human parvovírus (B 19)",
    "Human rotavírusok", "Human T-sejt lymphotropia vírusok (HTLV) 1 és 2 típus", "Hypr ",
    "Influenza vírus A, B és C", "Japanese B encephalitis", "Junin vírus", "Kanyaró vírus",
    "Keleti ló encephalomyelitis", "Közép-Európai kullancs hordozta encephalitits vírus", "Kumlinge",
    "Kuru ", "", "Kyasanur Forest", "Lassa vírus", "Légzőrendszeri syncytialis vírus", "Ló-kanyaró vírus",
    "Louping ill", "Lymphocytic choriomeningitis vírus (egyéb törzsek)",
    "Lymphocytic choriomeningitis vírus (neurotrop törzsek)", "Machupo vírus", "Marburg vírus",
    "Marha szivacsos encephalopathia (BSE) és egyéb állatok átvihető szivacsos encephalopathiái (i)",
    "Más Caliciviridae", "Más hantavírusok", "Más ismert alphavírusok",
    "Más patogénként ismert bunyaviridae", "Más patogénként ismert flavivírusok",
    "Más Tacaribe komplex vírusok", "Mayaro vírus", "Még nem indentifikált hepatitis vírusok",
    "Milkers node (tehenészcsomó) vírus", "Molluscum contagiosum vírus", "Monkeypox (majom himlő) vírus",
    "Mopeia vírus", "Mocambo vírus", "Mumps vírus", "Ndumu vírus", "Newcastle betegség vírus",
    "Norwalk vírus", "Nyugati ló encephalomyelitis", "Omsk (a)", "Onyong-nyong vírus", "Orbivíruses ",
    "Orf vírzs ", "Oropouche vírus", "Orosz tavaszi-nyári encephalitis (TBE) (a)",
    "Papainfluenza vírusok 1-4 típus", "Poliovírusok ", "Powassan", "Prospect Hill vírus", "Puumala vírus",
    "Rabbitpox vírus (g)", "Rabies vírus", "Reovíruses", "Retroviridae", "Rhinovírusok", "Rift Valley láz",
    "Rocio", "Ross River vírus", "Rubivírus (rubella)", "Sabia vírus", "Sandfly láz", "Sárgaláz ",
    "Semliki Forest vírus", "Seoul vírus", "Sin Nombre (korábban Muerto Canyon)", "Sindbis vírus",
    "SIV vírus (hogy)", "St Louis encephalitis", "Tonate vírus", "Toscana vírus", "Vaccinia vírus",
    "Variola (majom minor) vírus", "Venezuelai ló encephalitis", "Vesicular stomatitis vírus",
    "Wesselsbron vírus", "West Nile láz vírus", "Yatapox vírus (Tana & Yaba)"};

// Group entries such as "Plasmodium spp. (human and simian)" stand beside single species such as
// "Plasmodium falciparum". The code knows no link between them: choosing the group does not imply
// the species, or the other way round.
const char* const Parasites[] = {
    "Acanthamoeba castellani", "Ancylostoma duodenale", "Angiostrongylus cantonensis",
    "Angiostrongylus costaricensis", "Ascaris lumbricoides", "Ascaris suum", "Babesia divergens",
    "Babesia microti", "Balantidum coli", "Brugia malayi", "Brugia pahangi", "Capillaria philippinensis",
    "Capillaria spp.", "Clonorchis sinensis", "Clonorchis viverrini", "Cryptosporidum parvum",
    "Cryptosporidum spp.", "Cyclospora cayetanensis", "Dipetalonema stertocerca", "Diphyllobothrium latum",
    "Dracunculus medinensis", "Echinococcus multilocularis", "Echinococcus vogeli", "Entemoeba histolytica",
    "Fasciola gigantica", "Fasciola hepatica", "Fasciolopsis buski",
    "Giardia lamblia (Giardia intestinalis)", "Hymeneolepis diminuta", "Hymeneolepis nana",
    "Leishmania brasiliensis", "Leishmania donovani", "Leishmania ethiophica", "Leishmania major",
    "Leishmania mexicana", "Leishmania peruviana", "Leishmania spp.", "Leishmania tropica", "La loa",
    "Mansonella ozzardi", "Mansonella perstans", "Naegleria fowleri", "Necator americanus",
    "Onchocerca volvulus", "Opisthorchis felinus", "Opisthorchis spp.", "Paragonimus westermani",
    "Plasmodium falciparum", "Plasmodium spp. (human and simian)", "Sarcocystis suihominis",
    "Schistosoma haematobium", "Schistosoma intercalum", "Schistosoma japonicum ", "Schistosoma mansoni",
    "Schistosoma mekongi", "Strongyloides spp.", "Strongyloides stercolaris", "Taenia saginata",
    "Taenia solium", "Toxacara canis", "Toxoplasma gondii", "Trichinella spiralis", "Trichuris trichiura",
    "Trypanosaoma brucei brucei", "Trypanosaoma brucei gambiense", "Trypanosaoma brucei rhodesiense",
    "Trypanosaoma cruzi", "Wuchereria bancfofti"};

// A synonym in brackets belongs to the entry's text, so "Madurella grisea" is matched by its bare
// name, but "Blastomyces dermatitidis (Ajellomyces dermatitidis)" only by the whole string.
// AgentList also falls back to this list.
const char* const Fungi[] = {
    "Aspergillus fumigatus", "Blastomyces dermatitidis (Ajellomyces dermatitidis)", "Cadida albicans",
    "Candida tropicals",
    "Cladophialophora bantiana (korábban Xylophypha bantiana, Cladosporium bantianum vagy trichoides)",
    "Coccidioides immitis", "Cryptococcus neoformans var. gatti (Filobasidiella bacillispora)",
    "Cryptococcus neoformans var. neoformans (Filobasidiella neoformans var. neoformans)",
    "Emmonsia parva var. crescens", "Emmonsia parva var. parva", "Epidermophyton floccosum",
    "Fonsecaea compata", "Fonsecaea pedrosoi", "Histoplasma capsulatum duboisii",
    "Histoplasma capsulatum var capsulatum (Ajellomyces capsulatus)", "Madurella grisea",
    "Madurella mycetomatis", "Microsporum spp.", "Neotestudina rosatii", "Paracoccidiodies brasiliensis",
    "Penicillium marneffei", "Scedosporium apiospennum (Pseudalescheria boydii)",
    "Scedosporium prolifans (infaltum)", "Sporothrix schenckii", "Trichophyton rubrum", "Trichophyton spp."};

// ExaminationKinds keeps this order, from "Előzetes munkaköri" at index 0 to "Egyéb" at 25. An
// insertion in the middle shifts every later index, which matters to code that keeps a position
// instead of the text.
const char* const Kinds[] = {
    "Előzetes munkaköri", "Időszakos munkaköri", "Soron kívüli alkalmassági", "Záróvizsgálat",
    "Külföldi munkavállalás", "Szakmai alkalmassági", "Szakrendelésre utalás", "Kiemelt higiénés",
    "Gépjárművezetői", "Fegyverviselési", "Védőoltások", "Sürgős ellátás", "Szög-belövő",
    "Könnyűgép-kezelői", "Nehézgép-kezelői", "Darukezelői", "Targoncavezetői", "Belvízi hajós",
    "Kedvtelési célú vízíjármű", "Kishajó vezetői", "Sporthajó", "Foglalkoztathatóság",
    "Mg-i és erdészeti gépkezelői", "Mozdonyvezető jelölt", "Vizsgálatkérés", "Egyéb"};

// Three wordings follow one another: indexes 0 to 3 are built on "alkalmas", 4 and 5 on
// "alkalmatlan", 6 to 9 on "foglalkoztatható". Shorter verdicts are contained in longer ones with
// another meaning, "alkalmas" in "nem alkalmas" for one, so a verdict has to be compared as a
// whole and never searched for as a part.
const char* const Verdicts[] = {
    "alkalmas", "korlátozással alkalmas", "ideiglenesen nem alkalmas", "nem alkalmas", "alkalmatlan",
    "ideiglenesen alkalmatlan", "foglalkoztatható", "nem foglalkoztatható",
    "megfelelő munkafeltételekkel foglalkoztatható", "ideiglenesen nem foglalkoztatható"};
const char* const Charts[] = {"Ishihara táblával nézve", "Velhagen táblával nézve"};

// The rectal finding's second normal text.
const char* const RectalNormal =
    "ép anus gyűrű, nodus nem tapasztalható, valamint ujjal elérhető magasságig kóros képlet nem tapasztalható";

// Takes the array by reference, so the compiler deduces N from the table itself, 2 for Charts, and
// a longer table needs no count updated. A plain pointer does not bind here, which rules out a
// list of unknown length. The order is kept, and nothing is trimmed, sorted or dropped as a
// duplicate.
template <size_t N>
QStringList toList(const char* const (&items)[N])
{
    QStringList out;
    out.reserve(int(N));
    // The decoding has to be UTF-8 because the literals hold Hungarian letters: "ő" is two bytes,
    // which a Latin-1 conversion would turn into two wrong characters. This file must therefore be
    // saved and compiled as UTF-8.
    for (const char* item : items)
        out << QString::fromUtf8(item);
    return out;
}

// The counterpart of toList for Risks and Chemicals: one RiskBox per row, in row order. Columns
// are not checked for duplicates; RiskBoxOf would find only the first of two equal ones.
template <size_t N>
QVector<RiskBox> toBoxes(const BoxDef (&defs)[N])
{
    QVector<RiskBox> out;
    // The three strings reach RiskBox by position, so the order in the braces has to follow that
    // type's own fields.
    for (const BoxDef& d : defs)
        out.push_back({QString::fromUtf8(d.column), QString::fromUtf8(d.caption), QString::fromUtf8(d.hint)});
    return out;
}

} // namespace

// Collects the texts that count as normal for this finding: the first item and, for rektalis, one
// more. For bor the result is just "normális"; for rektalis it is "vizsgálatot nem végeztünk"
// followed by RectalNormal. The list is built anew on each call and belongs to the caller.
QStringList FindingList::normalTexts() const
{
    QStringList normal;
    // first() may not be called on an empty list; a finding without items simply adds nothing
    // here.
    if (!items.isEmpty())
        normal << items.first();
    // RectalNormal repeats the second item of the rektalis row letter for letter. The two copies
    // have to be edited together, or the text chosen from the list no longer equals the normal one
    // returned here.
    if (column == QLatin1String("rektalis"))
        normal << QString::fromUtf8(RectalNormal);
    return normal;
}

// Gives the 20 findings in the order of the Findings array. The reference is to one shared object,
// which callers can read but do not own.
const QVector<FindingList>& FindingLists()
{
    // The lambda runs once, on the first call; the language makes that initialisation safe against
    // threads calling at the same moment. Building inside it lets the finished vector be const, so
    // no later code can make it reallocate and invalidate pointers from FindingListOf.
    static const QVector<FindingList> lists = [] {
        QVector<FindingList> out;
        for (const FindingDef& d : Findings) {
            // The items start empty and are appended below, since each one has to be decoded from
            // its C string first.
            FindingList l{QString::fromUtf8(d.column), QString::fromUtf8(d.label), d.width, {}};
            for (const char* item : d.items)
                l.items << QString::fromUtf8(item);
            out.push_back(l);
        }
        return out;
    }();
    return lists;
}

// Linear search by exact column name, short enough at 20 entries to need no index. The result
// points into the static vector, so the caller must not delete it and has to check for null.
const FindingList* FindingListOf(const QString& column)
{
    // The loop variable has to stay a reference: with a copy, the address returned below would
    // belong to a local that is gone after the return.
    for (const FindingList& l : FindingLists())
        if (l.column == column)
            return &l;
    return nullptr;
}

// The 36 rows of Risks, decoded on the first call and shared afterwards. Chemicals are kept apart
// and come from ChemicalBoxes.
const QVector<RiskBox>& RiskBoxes()
{
    static const QVector<RiskBox> boxes = toBoxes(Risks);
    return boxes;
}

// The 29 rows of Chemicals, built independently of RiskBoxes; code that needs every box has to
// walk both lists.
const QVector<RiskBox>& ChemicalBoxes()
{
    static const QVector<RiskBox> boxes = toBoxes(Chemicals);
    return boxes;
}

// Finds a box in either list by its exact column name. Risks are searched first, so k_arzen, the
// first chemical, is found at the 37th comparison. An unknown column gives null, and a found box
// stays owned by its static list.
const RiskBox* RiskBoxOf(const QString& column)
{
    // The braces hold pointers to the two statics, so no list is copied. Both accessors run before
    // the first comparison, which means the first call builds both lists even when the column is
    // among the risks.
    for (const QVector<RiskBox>* boxes : {&RiskBoxes(), &ChemicalBoxes()})
        for (const RiskBox& b : *boxes)
            if (b.column == column)
                return &b;
    return nullptr;
}

// Picks the name list of one agent group. The returned reference is to a shared static, so
// repeated calls cost no decoding.
const QStringList& AgentList(AgentGroup group)
{
    // All four lists are built on the first call, whichever group is asked for; later calls go
    // straight to the switch.
    static const QStringList bacteria = toList(Bacteria);
    static const QStringList viruses = toList(Viruses);
    static const QStringList parasites = toList(Parasites);
    static const QStringList fungi = toList(Fungi);
    // There is no default label, which lets compilers that check enum switches warn when a new
    // group is left out.
    switch (group) {
    case AgentGroup::Bacteria: return bacteria;
    case AgentGroup::Viruses: return viruses;
    case AgentGroup::Parasites: return parasites;
    // Leaves the switch for the common return, which also serves any value outside the named
    // cases: a group added without its own case would get the fungi list, not an error.
    case AgentGroup::Fungi: break;
    }
    return fungi;
}

const QStringList& ExaminationKinds()
{
    static const QStringList kinds = toList(Kinds);
    return kinds;
}

const QStringList& FitnessVerdicts()
{
    static const QStringList verdicts = toList(Verdicts);
    return verdicts;
}

const QStringList& EyeCharts()
{
    static const QStringList charts = toList(Charts);
    return charts;
}

} // namespace basedata
