-- Biological monitoring values of a notification. They go with their
-- notification: deleting it deletes them in the same transaction.
CREATE TABLE dolgozo_exp_bio (
  dolgozo_exp_bio_kod serial PRIMARY KEY,
  dolgozo_exp_bio_pkod integer NOT NULL REFERENCES partner (partner_kod),
  dolgozo_exp_bio_tkod integer NOT NULL REFERENCES telephely (telephely_kod),
  dolgozo_exp_bio_dkod integer NOT NULL REFERENCES dolgozo (dolgozo_kod),
  dolgozo_exp_bio_ekod integer NOT NULL REFERENCES dolgozo_exp (dolgozo_exp_kod) ON DELETE CASCADE,
  parameter varchar(10),
  ertek varchar(10),
  me varchar(10),
  vervizelet boolean DEFAULT false,
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10),
  group_name varchar(20)
);
-- The values of one notification, in the order they were recorded.
CREATE INDEX dolgozo_exp_bio_ekod_idx ON dolgozo_exp_bio (dolgozo_exp_bio_ekod, dolgozo_exp_bio_kod);
-- The employee's rows, for the move of an employee to another site.
CREATE INDEX dolgozo_exp_bio_dkod_idx ON dolgozo_exp_bio (dolgozo_exp_bio_dkod);
