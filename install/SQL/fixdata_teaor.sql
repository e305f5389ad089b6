-- TEÁOR'08 activity codes: divisions (2 characters), groups (3) and classes
-- (4). The codes nest by prefix, so ordering by code puts every entry after
-- its parent whatever order the rows were loaded in.
CREATE TABLE fixdata_teaor (
  teaor_kod serial PRIMARY KEY,
  teaor varchar(5),
  megnevezes varchar(100)
);
CREATE INDEX fixdata_teaor_teaor_idx ON fixdata_teaor (teaor COLLATE "C");
-- A few branches of the official classification; the complete catalogue is
-- loaded by the practice (an update script in SQLUpdate).
INSERT INTO fixdata_teaor (teaor, megnevezes) VALUES
  ('01', 'Növénytermesztés, állattenyésztés, vadgazdálkodás és kapcsolódó szolgáltatások'),
  ('011', 'Nem évelő növény termesztése'),
  ('0111', 'Gabonaféle (kivéve: rizs), hüvelyes növény, olajos mag termesztése'),
  ('0113', 'Zöldségféle, dinnye, gyökér-, gumósnövény termesztése'),
  ('10', 'Élelmiszergyártás'),
  ('101', 'Hús feldolgozása, tartósítása, húskészítmény gyártása'),
  ('1011', 'Húsfeldolgozás, -tartósítás'),
  ('1013', 'Hústermék gyártása'),
  ('107', 'Pékáru, tésztafélék gyártása'),
  ('1071', 'Kenyér; friss pékáru gyártása'),
  ('41', 'Épületek építése'),
  ('411', 'Épületépítési projekt szervezése'),
  ('4110', 'Épületépítési projekt szervezése'),
  ('412', 'Lakó- és nem lakó épület építése'),
  ('4120', 'Lakó- és nem lakó épület építése'),
  ('47', 'Kiskereskedelem (kivéve: gépjármű, motorkerékpár)'),
  ('471', 'Nem szakosodott bolti kiskereskedelem'),
  ('4711', 'Élelmiszer jellegű bolti vegyes kiskereskedelem'),
  ('4719', 'Iparcikk jellegű bolti vegyes kiskereskedelem'),
  ('49', 'Szárazföldi, csővezetékes szállítás'),
  ('494', 'Közúti áruszállítás, költöztetés'),
  ('4941', 'Közúti áruszállítás'),
  ('4942', 'Költöztetés'),
  ('56', 'Vendéglátás'),
  ('561', 'Éttermi, mozgó vendéglátás'),
  ('5610', 'Éttermi, mozgó vendéglátás'),
  ('62', 'Információ-technológiai szolgáltatás'),
  ('620', 'Információ-technológiai szolgáltatás'),
  ('6201', 'Számítógépes programozás'),
  ('6202', 'Információ-technológiai szaktanácsadás'),
  ('6203', 'Számítógép-üzemeltetés'),
  ('6209', 'Egyéb információ-technológiai szolgáltatás'),
  ('85', 'Oktatás'),
  ('851', 'Iskolai előkészítő oktatás'),
  ('8510', 'Iskolai előkészítő oktatás'),
  ('86', 'Humán-egészségügyi ellátás'),
  ('861', 'Fekvőbeteg-ellátás'),
  ('8610', 'Fekvőbeteg-ellátás'),
  ('862', 'Járóbeteg-ellátás, fogorvosi ellátás'),
  ('8621', 'Általános járóbeteg-ellátás'),
  ('8622', 'Szakorvosi járóbeteg-ellátás'),
  ('8623', 'Fogorvosi járóbeteg-ellátás'),
  ('869', 'Egyéb humán-egészségügyi ellátás'),
  ('8690', 'Egyéb humán-egészségügyi ellátás');
