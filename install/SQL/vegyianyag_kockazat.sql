-- Chemical risk estimations: dated protocols of the hazardous substances used
-- at one site of an employer; the chemicals are its points.
CREATE TABLE vegyianyag_kockazat (
  vegyianyag_kockazat_kod serial PRIMARY KEY,
  vegyianyag_kockazat_pkod integer NOT NULL REFERENCES partner (partner_kod),
  vegyianyag_kockazat_tkod integer NOT NULL REFERENCES telephely (telephely_kod),
  kelthely varchar(60),
  datum_keltido date,
  vegezte varchar(60),
  adatszolg varchar(60),
  vezeto varchar(60),
  vezetomegsz varchar(60),
  munkavedelmis varchar(60),
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10)
);
-- The list shows the protocols of one employer and site by date.
CREATE INDEX vegyianyag_kockazat_ptd_idx ON vegyianyag_kockazat (vegyianyag_kockazat_pkod, vegyianyag_kockazat_tkod, datum_keltido);
