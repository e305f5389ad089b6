-- Psychosocial samples: named questionnaire templates for the whole
-- installation (no employer, site or employee). Their points are the rows of
-- kockazat_pszmintapont; an examination starts from a copy of one sample.
CREATE TABLE kockazat_pszminta (
  kockazat_pszminta_kod serial PRIMARY KEY,
  nev varchar(100),
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10)
);
CREATE INDEX kockazat_pszminta_nev_idx ON kockazat_pszminta (nev, kockazat_pszminta_kod);
