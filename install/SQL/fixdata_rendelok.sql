-- Clinics and specialist surgeries employees are referred to or whose
-- results are recorded; the laboratory and referral forms pick from them.
CREATE TABLE fixdata_rendelok (
  fixdata_rendelok_kod serial PRIMARY KEY,
  nev varchar(80) NOT NULL,
  isz varchar(4),
  telepules varchar(60),
  cim varchar(80),
  telefon varchar(15),
  pszicho boolean DEFAULT false,
  szakrendelo boolean DEFAULT false,
  terulet varchar(140),
  intezmenykod varchar(15),
  email varchar(100),
  megszolitas varchar(100),
  egyeb varchar(255),
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10),
  group_name varchar(20)
);
-- The list and the pickers are ordered and searched by name.
CREATE INDEX fixdata_rendelok_nev_idx ON fixdata_rendelok (nev);
