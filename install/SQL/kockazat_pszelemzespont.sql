-- Points of the psychosocial examinations: a copy of a sample's tree (same
-- columns and meanings as kockazat_pszmintapont, never renumbered) with the
-- findings: megallapitas (the question applies), the harm word and the risk
-- level it gives. Deleting an examination deletes its points.
CREATE TABLE kockazat_pszelemzespont (
  kockazat_pszelemzespont_kod serial PRIMARY KEY,
  kockazat_pszelemzespont_tkod integer NOT NULL REFERENCES kockazat_pszelemzes (kockazat_pszelemzes_kod) ON DELETE CASCADE,
  szulo varchar(15) COLLATE "C",
  ertek varchar(15) COLLATE "C",
  melyseg smallint,
  sorszam smallint,
  sorszamszov varchar(40) COLLATE "C",
  szoveg varchar(255),
  engedely varchar(1),
  szuloszov varchar(30) COLLATE "C",
  masol boolean DEFAULT false,
  megallapitas boolean,
  artalom varchar(30),
  kockazat varchar(20),
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10)
);
CREATE INDEX kockazat_pszelemzespont_sorszamszov_idx ON kockazat_pszelemzespont (kockazat_pszelemzespont_tkod, sorszamszov);
CREATE INDEX kockazat_pszelemzespont_szulo_idx ON kockazat_pszelemzespont (kockazat_pszelemzespont_tkod, szulo);
