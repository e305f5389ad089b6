-- Biological risk assessment of one technology at an employer's site: the
-- header with its sixteen risk factors (presence and likelihood). The
-- technology is a survey row of the same site (kockazat_felmero); its key is
-- kept in biokockazat_felm_kod without a foreign key, because the survey row
-- may be deleted while the assessment stays. The column tevekenyeg is spelt
-- so on purpose: the migrations and the printout read it by this name.
CREATE TABLE biokockazat (
  biokockazat_kod serial PRIMARY KEY,
  biokockazat_pkod integer NOT NULL REFERENCES partner (partner_kod),
  biokockazat_tkod integer NOT NULL REFERENCES telephely (telephely_kod),
  biokockazat_felm_kod integer,
  technologia varchar(200),
  tevekenyeg varchar(240),
  ertekelte varchar(100),
  adatszolgaltato varchar(80),
  datum_kelt date,
  kelthely varchar(80),
  nyszam varchar(10),
  e_bakterium boolean,
  e_virus boolean,
  e_gomba boolean,
  e_makroorg boolean,
  e_ragcsalo boolean,
  e_eger boolean,
  e_patkany boolean,
  e_rovar boolean,
  e_atka boolean,
  e_bogar boolean,
  e_moly boolean,
  e_fereg boolean,
  e_galandfereg boolean,
  e_orsosfereg boolean,
  e_trichina boolean,
  e_egyeb boolean,
  k_bakterium varchar(20),
  k_virus varchar(20),
  k_gomba varchar(20),
  k_makroorg varchar(20),
  k_ragcsalo varchar(20),
  k_eger varchar(20),
  k_patkany varchar(20),
  k_rovar varchar(20),
  k_atka varchar(20),
  k_bogar varchar(20),
  k_moly varchar(20),
  k_fereg varchar(20),
  k_galandfereg varchar(20),
  k_orsosfereg varchar(20),
  k_trichina varchar(20),
  k_egyeb varchar(20),
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10)
);
-- The site's list, ordered by technology, a page at a time.
CREATE INDEX biokockazat_lista_idx ON biokockazat (biokockazat_pkod, biokockazat_tkod, technologia, biokockazat_kod);
CREATE INDEX biokockazat_felm_idx ON biokockazat (biokockazat_felm_kod);
