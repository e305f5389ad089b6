-- Psychological (psychosocial) factors that a survey can list. Read only:
-- the rows come with this script. szulo marks the kind of row: "1" a group
-- heading whose code is the two-character group code, "2" a sub-heading,
-- "0" a factor; every row's code begins with its group's code. The codes
-- are compared byte by byte so that a heading sorts before its rows.
-- The rows summarise common professional practice on psychosocial risks at
-- work; they are not an official list.
CREATE TABLE fixdata_pszichoalap (
  fixdata_pszichoalap_kod serial PRIMARY KEY,
  szuloszov varchar(10) COLLATE "C",
  nev varchar(250),
  szulo varchar(1)
);
CREATE INDEX fixdata_pszichoalap_szuloszov_idx ON fixdata_pszichoalap (szuloszov, fixdata_pszichoalap_kod);
INSERT INTO fixdata_pszichoalap (szuloszov, nev, szulo) VALUES
  ('01', 'Munkatartalom, munkaterhelés', '1'),
  ('01.1', 'Mennyiségi terhelés', '2'),
  ('01.1.01', 'Nagy munkamennyiség', '0'),
  ('01.1.02', 'Időnyomás, szoros határidők', '0'),
  ('01.1.03', 'Rendszeres túlóra', '0'),
  ('01.1.04', 'Gyakori megszakítások, párhuzamos feladatok', '0'),
  ('01.2', 'Minőségi terhelés', '2'),
  ('01.2.01', 'Egyhangú, ismétlődő feladatok', '0'),
  ('01.2.02', 'Képességeket meghaladó feladatok', '0'),
  ('01.2.03', 'Nagy felelősség emberekért vagy értékekért', '0'),
  ('01.2.04', 'Fokozott figyelmet igénylő munka', '0'),
  ('02', 'Munkaszervezés, munkaidő', '1'),
  ('02.01', 'Váltott műszak', '0'),
  ('02.02', 'Éjszakai munka', '0'),
  ('02.03', 'Kiszámíthatatlan munkaidő-beosztás', '0'),
  ('02.04', 'Hosszú munkaidő', '0'),
  ('02.05', 'Szünetek hiánya vagy rövidsége', '0'),
  ('02.06', 'Egyedül végzett munka', '0'),
  ('03', 'Befolyás a munkára, szerepek', '1'),
  ('03.01', 'A munka menetére gyakorolt csekély befolyás', '0'),
  ('03.02', 'Ellentmondó elvárások (szerepkonfliktus)', '0'),
  ('03.03', 'Tisztázatlan feladatok, hatáskörök', '0'),
  ('03.04', 'A döntésekben való részvétel hiánya', '0'),
  ('03.05', 'Kevés információ a munkáról', '0'),
  ('04', 'Munkahelyi kapcsolatok', '1'),
  ('04.01', 'Munkatársak közötti konfliktusok', '0'),
  ('04.02', 'A vezető támogatásának hiánya', '0'),
  ('04.03', 'A munkatársak támogatásának hiánya', '0'),
  ('04.04', 'Munkahelyi zaklatás, megfélemlítés', '0'),
  ('04.05', 'Elszigeteltség, társas kapcsolatok hiánya', '0'),
  ('05', 'Ügyfelekkel, betegekkel végzett munka', '1'),
  ('05.01', 'Érzelmi megterhelés', '0'),
  ('05.02', 'Agresszív, erőszakos ügyfelek', '0'),
  ('05.03', 'Mások szenvedésével való rendszeres találkozás', '0'),
  ('05.04', 'Érzelmek elrejtésének kényszere', '0'),
  ('06', 'Bizonytalanság, fejlődés', '1'),
  ('06.01', 'A munkahely elvesztésétől való félelem', '0'),
  ('06.02', 'Szervezeti átalakítások', '0'),
  ('06.03', 'Előrelépési lehetőség hiánya', '0'),
  ('06.04', 'Az elvégzett munka elismerésének hiánya', '0'),
  ('06.05', 'Képzés, betanítás hiánya', '0'),
  ('07', 'Munka és magánélet', '1'),
  ('07.01', 'A munka és a családi élet összeegyeztetésének nehézsége', '0'),
  ('07.02', 'Munkavégzés a munkaidőn kívül', '0'),
  ('07.03', 'Gyakori kiküldetés, utazás', '0');
