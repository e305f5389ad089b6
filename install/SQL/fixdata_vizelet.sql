-- The catalogue of laboratory urine tests a request is put together from.
-- Reference limits are left empty: they belong to the laboratory a practice
-- works with, which fills them with an update script.
CREATE TABLE fixdata_vizelet (
  fixdata_vizelet_kod serial PRIMARY KEY,
  megnevezes varchar(30),
  rovidites varchar(10),
  egyseg varchar(20),
  refalso varchar(5),
  reffelso varchar(5),
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10),
  group_name varchar(20)
);
CREATE INDEX fixdata_vizelet_megnevezes_idx ON fixdata_vizelet (megnevezes);
INSERT INTO fixdata_vizelet (megnevezes, rovidites, egyseg) VALUES
  ('Fajsúly', 'SG', ''),
  ('pH', 'PH', ''),
  ('Fehérje', 'PRO', 'g/l'),
  ('Cukor', 'GLU', 'mmol/l'),
  ('Keton', 'KET', 'mmol/l'),
  ('Urobilinogén', 'UBG', 'µmol/l'),
  ('Bilirubin', 'BIL', 'µmol/l'),
  ('Nitrit', 'NIT', ''),
  ('Fehérvérsejt', 'LEU', '/µl'),
  ('Vörösvérsejt', 'ERY', '/µl'),
  ('Üledék', 'ÜL', '');
