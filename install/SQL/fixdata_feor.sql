-- FEOR-08 occupation codes: sub-major groups (2 characters), minor groups
-- (3) and unit groups (4). The codes nest by prefix, so ordering by code
-- puts every entry after its parent.
CREATE TABLE fixdata_feor (
  feor_kod serial PRIMARY KEY,
  szam varchar(10),
  szoveg varchar(100),
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10)
);
CREATE INDEX fixdata_feor_szam_idx ON fixdata_feor (szam COLLATE "C");
-- A few branches of the official classification; the complete catalogue is
-- loaded by the practice (an update script in SQLUpdate).
INSERT INTO fixdata_feor (szam, szoveg) VALUES
  ('22', 'Egészségügyi foglalkozások'),
  ('221', 'Orvosok'),
  ('2211', 'Általános orvos'),
  ('2212', 'Belgyógyász'),
  ('2213', 'Sebész'),
  ('2214', 'Gyermekorvos'),
  ('2215', 'Fogorvos'),
  ('84', 'Járművezetők és mozgó gépek kezelői'),
  ('841', 'Járművezetők'),
  ('8415', 'Személygépkocsi-vezető'),
  ('8416', 'Tehergépkocsi-vezető (kamionsofőr)'),
  ('8417', 'Autóbuszvezető');
