-- Epidemiological health declarations made by the employees of a site; the
-- person's and the judging doctor's data are copied into the row, so the
-- declaration prints as it was signed.
CREATE TABLE egyeb_nyilatkozat (
  egyeb_nyilatkozat_kod serial PRIMARY KEY,
  egyeb_nyilatkozat_pkod integer NOT NULL REFERENCES partner (partner_kod),
  egyeb_nyilatkozat_tkod integer NOT NULL REFERENCES telephely (telephely_kod),
  egyeb_nyilatkozat_dkod integer NOT NULL REFERENCES dolgozo (dolgozo_kod),
  dnev varchar(50),
  dleanykorinev varchar(50),
  danyn varchar(50),
  dszhely varchar(60),
  datum_szuletes date,
  disz varchar(4),
  dtelepules varchar(60),
  dcim varchar(80),
  dtaj varchar(20),
  dbesorolas varchar(20),
  dtevekenyseg varchar(80),
  dnyilatkozat text,
  onev varchar(50),
  oisz varchar(4),
  otelepules varchar(60),
  ocim varchar(80),
  otelefon varchar(60),
  kelthely varchar(80),
  datum_kelt date,
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10)
);
-- The form lists the declarations of one site by name (the key breaks ties).
CREATE INDEX egyeb_nyilatkozat_site_dnev_idx
  ON egyeb_nyilatkozat (egyeb_nyilatkozat_pkod, egyeb_nyilatkozat_tkod, dnev, egyeb_nyilatkozat_kod);
-- Deleting an employee looks for the declarations that still refer to it.
CREATE INDEX egyeb_nyilatkozat_dkod_idx ON egyeb_nyilatkozat (egyeb_nyilatkozat_dkod);
-- A new declaration marks the employees of a site who have a base status
-- with the epidemiological flag: the flagged base statuses of one site.
CREATE INDEX IF NOT EXISTS dolgozo_alap_jarvany_idx
  ON dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod) WHERE be_jarvany;
