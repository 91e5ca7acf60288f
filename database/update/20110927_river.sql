/* Data version 27.09.2011: the requisites of the organization are one row; a second row is
   refused by a trigger with its own message. */
CREATE EXCEPTION E_S_OFFIC_ONE_ROW 'Реквизиты организации уже есть';

SET TERM ^ ;

CREATE TRIGGER S_OFFIC_ONE_ROW FOR S_OFFIC
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (EXISTS (SELECT 1 FROM S_OFFIC)) THEN
        EXCEPTION E_S_OFFIC_ONE_ROW;
END^

SET TERM ; ^

UPDATE S_OFFIC SET PROGR = 'river', VER = DATE '2011-09-27';
COMMIT;
