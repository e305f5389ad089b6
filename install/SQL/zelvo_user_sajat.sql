-- A user's own employer and site while the employee form works on another
-- one (patient mode, the jump to one employee). The row exists only while the
-- user is switched; the next login puts a switch that a client left behind
-- (it ended while switched) right and deletes the row.
CREATE TABLE zelvo_user_sajat (
  user_kod integer PRIMARY KEY REFERENCES zelvo_user (user_kod) ON DELETE CASCADE,
  partner_kod integer,
  telephely_kod integer,
  c_date date,
  c_time varchar(10)
);
