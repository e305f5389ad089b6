-- Vaccinations: one row per vaccination visit of an employee, linked to the
-- visit's journal entry; which of the ten vaccine kinds were given, with the
-- product name, batch number and the date until which each protects.
CREATE TABLE dolgozo_oltas (
  dolgozo_oltas_kod serial PRIMARY KEY,
  dolgozo_oltas_pkod integer NOT NULL REFERENCES partner (partner_kod),
  dolgozo_oltas_tkod integer NOT NULL REFERENCES telephely (telephely_kod),
  dolgozo_oltas_dkod integer NOT NULL REFERENCES dolgozo (dolgozo_kod),
  dolgozo_oltas_akod integer NOT NULL REFERENCES dolgozo_alap (dolgozo_alap_kod),
  naploszam varchar(30),
  datum_kelt date,
  b_kullancs boolean DEFAULT false,
  b_hastifusz boolean DEFAULT false,
  b_hepatitisa boolean DEFAULT false,
  b_hepatitisb boolean DEFAULT false,
  b_difteria boolean DEFAULT false,
  b_mening boolean DEFAULT false,
  b_tetanusz boolean DEFAULT false,
  b_veszettseg boolean DEFAULT false,
  b_influenza boolean DEFAULT false,
  b_egyeb boolean DEFAULT false,
  s_kullancs varchar(80),
  s_hastifusz varchar(80),
  s_hepatitisa varchar(80),
  s_hepatitisb varchar(80),
  s_difteria varchar(80),
  s_mening varchar(80),
  s_tetanusz varchar(80),
  s_veszettseg varchar(80),
  s_influenza varchar(80),
  s_egyeb varchar(80),
  r_kullancs varchar(30),
  r_hastifusz varchar(30),
  r_hepatitis_b varchar(30),
  r_hepatitis_a varchar(30),
  r_difteria varchar(30),
  r_mening varchar(30),
  r_tetanusz varchar(30),
  r_veszettseg varchar(30),
  r_influenza varchar(30),
  r_egyeb varchar(30),
  d_kullancs date,
  d_hastifusz date,
  d_hepatitisa date,
  d_hepatitisb date,
  d_difteria date,
  d_mening date,
  d_tetanusz date,
  d_veszettseg date,
  d_influenza date,
  d_egyeb date,
  egyebtipus varchar(30),
  megjegyzes text,
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10),
  group_name varchar(20)
);
-- One vaccination per journal entry, also between workstations posting at once.
CREATE UNIQUE INDEX dolgozo_oltas_akod_idx ON dolgozo_oltas (dolgozo_oltas_akod);
-- The form lists one employee's vaccinations by date; the log lists an employer's.
CREATE INDEX dolgozo_oltas_dkod_datum_idx ON dolgozo_oltas (dolgozo_oltas_dkod, datum_kelt);
CREATE INDEX dolgozo_oltas_pkod_datum_idx ON dolgozo_oltas (dolgozo_oltas_pkod, datum_kelt);
-- The registers read every record of a day or a period.
CREATE INDEX dolgozo_oltas_datum_idx ON dolgozo_oltas (datum_kelt);
