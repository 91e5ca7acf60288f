/* Data version 15.12.2026. */

UPDATE S_OFFIC SET PROGR = 'river', VER = DATE '2026-12-15';
COMMIT;
