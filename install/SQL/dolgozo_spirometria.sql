-- Spirometry results of an employee: normal and pathological value per measure, as typed.
CREATE TABLE dolgozo_spirometria (
  dolgozo_spirometria_kod serial PRIMARY KEY,
  dolgozo_spirometria_pkod integer NOT NULL REFERENCES partner (partner_kod),
  dolgozo_spirometria_tkod integer NOT NULL REFERENCES telephely (telephely_kod),
  dolgozo_spirometria_dkod integer NOT NULL REFERENCES dolgozo (dolgozo_kod),
  datum_kelt date,
  oxigen varchar(20),
  fvc_n varchar(10),
  fvc_k varchar(10),
  fev_n varchar(10),
  fev_k varchar(10),
  fevs_n varchar(10),
  fevs_k varchar(10),
  pef_n varchar(10),
  pef_k varchar(10),
  szam_n varchar(10),
  szam_k varchar(10),
  fet_n varchar(10),
  fet_k varchar(10),
  megjegyzes text,
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10),
  group_name varchar(20)
);
-- The form lists one employee's rows by date.
CREATE INDEX dolgozo_spirometria_dkod_datum_idx ON dolgozo_spirometria (dolgozo_spirometria_dkod, datum_kelt);
