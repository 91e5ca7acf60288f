/* Register: the note of each order printed whole, no longer cut at 45
   characters. */
SET TERM ^ ;

CREATE OR ALTER PROCEDURE PR_REGIS (DF_ DATE, DT_ DATE)
RETURNS (
    DATA_D DATE, DOKU_D VARCHAR(8), SUMMA_D DOUBLE PRECISION,
    PRM_D VARCHAR(90),
    DATA_K DATE, DOKU_K VARCHAR(8), SUMMA_K DOUBLE PRECISION,
    PRM_K VARCHAR(90))
AS
DECLARE D1 DATE;
DECLARE D2 DATE;
DECLARE MORE_D BOOLEAN = TRUE;
DECLARE MORE_K BOOLEAN = TRUE;
/* The two sides are read side by side, one cursor each. */
DECLARE CUR_D CURSOR FOR (
    SELECT R.DATA, R.DOKU, R.SUMMA, R.PRM
        FROM RIVER R
        WHERE R.OPER = 'd' AND R.DATA BETWEEN :D1 AND :D2
        ORDER BY R.DATA, R.NMR);
DECLARE CUR_K CURSOR FOR (
    SELECT R.DATA, R.DOKU, R.SUMMA, R.PRM
        FROM RIVER R
        WHERE R.OPER = 'k' AND R.DATA BETWEEN :D1 AND :D2
        ORDER BY R.DATA, R.NMR);
BEGIN
    D1 = COALESCE(DF_, DATE '0001-01-01');
    D2 = COALESCE(DT_, DATE '9999-12-31');
    OPEN CUR_D;
    OPEN CUR_K;
    WHILE (MORE_D OR MORE_K) DO
    BEGIN
        IF (MORE_D) THEN
        BEGIN
            FETCH CUR_D INTO :DATA_D, :DOKU_D, :SUMMA_D, :PRM_D;
            IF (ROW_COUNT = 0) THEN
            BEGIN
                MORE_D = FALSE;
                DATA_D = NULL; DOKU_D = NULL; SUMMA_D = NULL; PRM_D = NULL;
            END
        END
        IF (MORE_K) THEN
        BEGIN
            FETCH CUR_K INTO :DATA_K, :DOKU_K, :SUMMA_K, :PRM_K;
            IF (ROW_COUNT = 0) THEN
            BEGIN
                MORE_K = FALSE;
                DATA_K = NULL; DOKU_K = NULL; SUMMA_K = NULL; PRM_K = NULL;
            END
        END
        IF (MORE_D OR MORE_K) THEN
            SUSPEND;
    END
    CLOSE CUR_D;
    CLOSE CUR_K;
END^

SET TERM ; ^
COMMIT;
