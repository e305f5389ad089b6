-- The employee's pre-vaccination questionnaire and consent, any number per
-- vaccination. No cascade from dolgozo_oltas: the vaccination form deletes a
-- vaccination's consents itself, in the same transaction as the vaccination.
CREATE TABLE dolgozo_oltas_ny (
  dolgozo_oltas_ny_kod serial PRIMARY KEY,
  dolgozo_oltas_ny_pkod integer NOT NULL REFERENCES partner (partner_kod),
  dolgozo_oltas_ny_tkod integer NOT NULL REFERENCES telephely (telephely_kod),
  dolgozo_oltas_ny_dkod integer NOT NULL REFERENCES dolgozo (dolgozo_kod),
  dolgozo_oltas_ny_okod integer NOT NULL REFERENCES dolgozo_oltas (dolgozo_oltas_kod),
  dolgozo_oltas_ny_akod integer NOT NULL REFERENCES dolgozo_alap (dolgozo_alap_kod),
  kelthely varchar(60),
  datum_kelt date,
  datum_oltas date,
  allergia boolean DEFAULT false,
  reakcio boolean DEFAULT false,
  panik boolean DEFAULT false,
  ideg boolean DEFAULT false,
  verzekenyseg boolean DEFAULT false,
  vergyogyszer varchar(150),
  autoimmun boolean DEFAULT false,
  immun boolean DEFAULT false,
  ver boolean DEFAULT false,
  terhes boolean DEFAULT false,
  terheslesz boolean DEFAULT false,
  szoptat boolean DEFAULT false,
  tartosbeteg boolean DEFAULT false,
  rosszullet boolean DEFAULT false,
  betegseg varchar(150),
  gyogyszer varchar(150),
  vizsgalat varchar(150),
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10),
  group_name varchar(20)
);
-- The consent list of one vaccination, by date (also serves the foreign key).
CREATE INDEX dolgozo_oltas_ny_okod_datum_idx ON dolgozo_oltas_ny (dolgozo_oltas_ny_okod, datum_kelt);
-- Moving an employee rewrites his consents.
CREATE INDEX dolgozo_oltas_ny_dkod_idx ON dolgozo_oltas_ny (dolgozo_oltas_ny_dkod);
