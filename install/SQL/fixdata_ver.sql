-- The catalogue of laboratory blood tests a request is put together from.
-- Reference limits are left empty: they belong to the laboratory a practice
-- works with, which fills them with an update script.
CREATE TABLE fixdata_ver (
  fixdata_ver_kod serial PRIMARY KEY,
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
CREATE INDEX fixdata_ver_megnevezes_idx ON fixdata_ver (megnevezes);
INSERT INTO fixdata_ver (megnevezes, rovidites, egyseg) VALUES
  ('Fehérvérsejtszám', 'WBC', 'G/l'),
  ('Vörösvérsejtszám', 'RBC', 'T/l'),
  ('Hemoglobin', 'HGB', 'g/l'),
  ('Hematokrit', 'HCT', 'l/l'),
  ('Thrombocytaszám', 'PLT', 'G/l'),
  ('Vérsüllyedés', 'We', 'mm/h'),
  ('Glükóz', 'GLU', 'mmol/l'),
  ('Koleszterin', 'CHOL', 'mmol/l'),
  ('Koleszterin HDL', 'HDL', 'mmol/l'),
  ('Koleszterin LDL', 'LDL', 'mmol/l'),
  ('Triglicerid', 'TG', 'mmol/l'),
  ('Karbamid', 'UREA', 'mmol/l'),
  ('Kreatinin', 'KREAT', 'µmol/l'),
  ('Húgysav', 'HUGYS', 'µmol/l'),
  ('Összbilirubin', 'BI', 'µmol/l'),
  ('GOT (ASAT)', 'GOT', 'U/l'),
  ('GPT (ALAT)', 'GPT', 'U/l'),
  ('Gamma-GT', 'GGT', 'U/l'),
  ('Alkalikus foszfatáz', 'ALP', 'U/l'),
  ('Nátrium', 'NA', 'mmol/l'),
  ('Kálium', 'K', 'mmol/l'),
  ('Vas', 'FE', 'µmol/l'),
  ('Ólom', 'PB', 'µmol/l');
