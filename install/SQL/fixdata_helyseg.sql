-- Postal codes and towns, read by every form with an address (look-ups in
-- both directions, hence an index on each column).
CREATE TABLE fixdata_helyseg (
  helyseg_kod serial PRIMARY KEY,
  isz varchar(10),
  telepules varchar(60),
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10),
  group_name varchar(20)
);
CREATE INDEX fixdata_helyseg_isz_idx ON fixdata_helyseg (isz);
CREATE INDEX fixdata_helyseg_telepules_idx ON fixdata_helyseg (telepules);
-- The central postal code of Budapest's districts and of the county seats;
-- the complete catalogue is loaded by the practice (an update script in
-- SQLUpdate).
INSERT INTO fixdata_helyseg (isz, telepules) VALUES
  ('1011', 'Budapest'), ('1021', 'Budapest'), ('1031', 'Budapest'), ('1041', 'Budapest'),
  ('1051', 'Budapest'), ('1061', 'Budapest'), ('1071', 'Budapest'), ('1081', 'Budapest'),
  ('1091', 'Budapest'), ('1101', 'Budapest'), ('1111', 'Budapest'), ('1121', 'Budapest'),
  ('1131', 'Budapest'), ('1141', 'Budapest'), ('1151', 'Budapest'), ('1161', 'Budapest'),
  ('1171', 'Budapest'), ('1181', 'Budapest'), ('1191', 'Budapest'), ('1201', 'Budapest'),
  ('1211', 'Budapest'), ('1221', 'Budapest'), ('1231', 'Budapest'),
  ('2800', 'Tatabánya'), ('3100', 'Salgótarján'), ('3300', 'Eger'), ('3525', 'Miskolc'),
  ('4024', 'Debrecen'), ('4400', 'Nyíregyháza'), ('5000', 'Szolnok'), ('5600', 'Békéscsaba'),
  ('6000', 'Kecskemét'), ('6720', 'Szeged'), ('7100', 'Szekszárd'), ('7400', 'Kaposvár'),
  ('7621', 'Pécs'), ('8000', 'Székesfehérvár'), ('8200', 'Veszprém'), ('8900', 'Zalaegerszeg'),
  ('9021', 'Győr'), ('9700', 'Szombathely');
