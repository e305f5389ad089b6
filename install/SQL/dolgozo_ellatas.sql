-- Care given to an employee outside the fitness examinations, optionally tied to one
-- urgent-care entry of the examination journal.
CREATE TABLE dolgozo_ellatas (
  dolgozo_ellatas_kod serial PRIMARY KEY,
  dolgozo_ellatas_pkod integer NOT NULL REFERENCES partner (partner_kod),
  dolgozo_ellatas_tkod integer NOT NULL REFERENCES telephely (telephely_kod),
  dolgozo_ellatas_dkod integer NOT NULL REFERENCES dolgozo (dolgozo_kod),
  dolgozo_ellatas_akod integer REFERENCES dolgozo_alap (dolgozo_alap_kod),
  naploszam varchar(30),
  tipus varchar(40),
  datum_kelt date,
  megjegyzes text,
  g_egyebszov varchar(80),
  baleset boolean DEFAULT false,
  munkabaleset boolean DEFAULT false,
  hevenyr boolean DEFAULT false,
  fbetegseg boolean DEFAULT false,
  fexpozicio boolean DEFAULT false,
  g_terhes boolean DEFAULT false,
  g_idosek boolean DEFAULT false,
  g_fiatal boolean DEFAULT false,
  g_foglalkozasi boolean DEFAULT false,
  g_rehab boolean DEFAULT false,
  g_sziv boolean DEFAULT false,
  g_mozgas boolean DEFAULT false,
  g_anyag boolean DEFAULT false,
  g_ideg boolean DEFAULT false,
  g_legzo boolean DEFAULT false,
  g_emeszto boolean DEFAULT false,
  g_vulnerabilis boolean DEFAULT false,
  g_egyeb boolean DEFAULT false,
  s_sziv boolean DEFAULT false,
  s_mozgas boolean DEFAULT false,
  s_legzo boolean DEFAULT false,
  s_ideg boolean DEFAULT false,
  s_daganat boolean DEFAULT false,
  s_egyeb boolean DEFAULT false,
  e_ekg boolean DEFAULT false,
  e_audiohelyben boolean DEFAULT false,
  e_legzeshelyben boolean DEFAULT false,
  e_egyebhyelyben boolean DEFAULT false,
  e_labor boolean DEFAULT false,
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10),
  group_name varchar(20)
);
-- One care row per journal entry, also between workstations posting at once.
CREATE UNIQUE INDEX dolgozo_ellatas_akod_idx ON dolgozo_ellatas (dolgozo_ellatas_akod);
-- The form lists one employee's rows by date.
CREATE INDEX dolgozo_ellatas_dkod_datum_idx ON dolgozo_ellatas (dolgozo_ellatas_dkod, datum_kelt);
-- The registers read the care rows of one employer and site by date.
CREATE INDEX dolgozo_ellatas_pkod_tkod_datum_idx ON dolgozo_ellatas (dolgozo_ellatas_pkod, dolgozo_ellatas_tkod, datum_kelt);
-- The registers read every record of a day or a period.
CREATE INDEX dolgozo_ellatas_datum_idx ON dolgozo_ellatas (datum_kelt);
