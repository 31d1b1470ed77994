/*
 * Builds the SQL that lets a PostgreSQL server compare, as a transaction commits, what it did to
 * payment rows with how they stood before it. setupStatements puts together tables, functions and
 * triggers as templates, logStatements generates the logging part from the program's schema, and
 * filled writes the schema, role and kind names in last. On the server the touch trigger saves a
 * row's earlier state in dalou_money_rows under the transaction's id, the change-log trigger marks
 * rows already logged, and the deferred check reads both, refuses or logs, and then clears them.
 * The earlier state must be taken before the write, and the check must run after the last one.
 */
#include "data/server_money.h"

#include "data/rights.h"

#include "billing/credit.h"
#include "billing/credit_bills.h"
#include "billing/voids.h"
#include "engine/changelog.h"
#include "engine/tabledef.h"

namespace data::server_money {
namespace {

// What the transaction touched: each row of the watched tables it wrote, as it was before the
// first write (nothing for a new row), and for an item what its standing payments held then.
// `logged`: the program wrote an entry for the row.
const QString kRows = QStringLiteral("dalou_money_rows");
// One row per transaction that touched any: its check runs once, when the transaction commits.
const QString kTransactions = QStringLiteral("dalou_money_tx");

// The tables whose rows the server logs when the program did not (the lines of a payment are
// told by the entries of the items they moved, as in the program's own log).
const char* const kLogged[] = {"house10", "house11", "billing_payments", "billing_credit", "billing_unit_payments",
                               "billing_unit_payment_bills"};

// Statement texts are written with @S. for the schema, @OWNER and @FINANCE for the roles,
// @SETTLED for the marks of a settled item and @VOID for a voided one.
QString filled(QString sql, const QString& schema) {
    // The schema goes in exactly as given, so it must already be a quoted identifier. The dot is
    // part of this marker, which keeps it from matching inside the longer ones that also begin
    // with @S, such as @SETTLED.
    sql.replace(QStringLiteral("@S."), schema + u'.');
    // The role goes in as a bare name because the function bodies hold it inside a string literal
    // for pg_has_role; the quoted form is needed just in the OWNER TO clauses, which
    // setupStatements writes itself.
    sql.replace(QStringLiteral("@OWNER"), rights::kOwner);
    // This becomes a parenthesised list, so templates use it with IN or NOT IN, while @VOID below
    // becomes a single quoted literal for = and <>.
    sql.replace(QStringLiteral("@SETTLED"), QStringLiteral("('沖', '已沖')"));
    sql.replace(QStringLiteral("@VOID"), u'\'' + billing::kVoidMark + u'\'');
    // These are the kinds of credit row that other rows may draw on through their lot column. The
    // check adds up a lot's standing draws: a lot of 500 with draws of 300 and 150 passes at 450,
    // and a further draw of 100 makes 550 and is refused. A lot that has been taken back counts as
    // 0, so a draw still standing on it is refused as well.
    sql.replace(QStringLiteral("@LOTS"), QStringLiteral("('%1', '%2')").arg(billing::kCreditIn, billing::kCreditMovedIn));
    // This has to be replaced before @FINANCE, which is the start of the same marker. The other
    // way round, the role name would be written into the list's place with KINDS left hanging
    // behind it, and the check function would not compile.
    sql.replace(QStringLiteral("@FINANCEKINDS"),
                QStringLiteral("('%1', '%2', '%3')").arg(billing::kCreditMovedIn, billing::kCreditRefunded, billing::kCreditMoved));
    sql.replace(QStringLiteral("@FINANCE"), rights::kFinance);
    // A new payment made by this method must be matched by credit rows of the @CREDITUSED kind
    // that name it: a payment of 400 needs draws adding up to 400. The check also reads the rule
    // from the other side, so a draw is accepted just when its payment is new in the same
    // transaction and has this method.
    sql.replace(QStringLiteral("@CREDITMETHOD"), u'\'' + billing::kCreditMethod + u'\'');
    sql.replace(QStringLiteral("@CREDITIN"), u'\'' + billing::kCreditIn + u'\'');
    sql.replace(QStringLiteral("@CREDITUSED"), u'\'' + billing::kCreditUsed + u'\'');
    return sql;
}

// SECURITY DEFINER runs the functions with their owner's rights, so a login can set off writes to
// the bookkeeping tables without holding rights on them. It also makes current_user the owner,
// which is why the bodies ask about session_user. With the search path fixed and pg_temp last, a
// temporary object cannot stand in for a built-in one, and the program's tables have to be written
// with their schema. The space at the end is needed: the bodies start with $body$, and without it
// AS and the dollar quote would be read as one word.
const char* const kFunctionHead = "RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS ";

// An item as it is now, with what its standing payments hold, unless the transaction has it.
const char* const kItemCapture = R"(
CREATE OR REPLACE FUNCTION @S.dalou_money_item(item bigint) RETURNS void LANGUAGE sql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp AS $body$
INSERT INTO @S.dalou_money_rows (txid, tbl, rid, before, standing)
SELECT pg_catalog.txid_current(), 'house11', i.rid, pg_catalog.to_jsonb(i),
       (SELECT coalesce(sum(l.amount), 0) FROM @S.billing_payment_items l JOIN @S.billing_payments p ON p.rid = l.payment
        WHERE l.item = i.rid AND coalesce(p.undone_at, '') = '')
FROM @S.house11 i WHERE i.rid = item
ON CONFLICT DO NOTHING $body$)";

// Before each write of a watched table: the row noted as it was, the transaction marked for
// its check. Deleting is refused; so is changing a payment's line.
const char* const kTouch = R"($body$
DECLARE tx bigint := pg_catalog.txid_current(); line record;
BEGIN
IF pg_catalog.pg_has_role(session_user, '@OWNER', 'MEMBER') THEN
  IF TG_OP = 'DELETE' THEN RETURN OLD; END IF;
  RETURN NEW;
END IF;
IF TG_OP = 'DELETE' THEN
  RAISE EXCEPTION '單據、項目、收款與預收款的紀錄不能刪除（資料表 %）', TG_TABLE_NAME USING ERRCODE = '42501';
END IF;
IF TG_OP = 'UPDATE' AND TG_TABLE_NAME IN ('billing_payment_items', 'billing_unit_payment_bills') THEN
  RAISE EXCEPTION '收款的明細不能修改（資料表 %）', TG_TABLE_NAME USING ERRCODE = '42501';
END IF;
IF TG_TABLE_NAME = 'house11' THEN
  IF TG_OP = 'UPDATE' THEN
    PERFORM @S.dalou_money_item(OLD.rid);
  ELSIF coalesce(NEW.k012, 0) <> 0 OR coalesce(NEW.k013, 0) <> coalesce(NEW.k010, 0)
        OR pg_catalog.btrim(coalesce(NEW.k014, '')) <> '' OR coalesce(NEW.k005, '') <> '' THEN
    INSERT INTO @S.dalou_money_rows (txid, tbl, rid) VALUES (tx, 'house11', NEW.rid) ON CONFLICT DO NOTHING;
  ELSE
    RETURN NEW;  -- a new item owing its whole amount
  END IF;
ELSIF TG_TABLE_NAME = 'house10' THEN
  IF TG_OP = 'INSERT' THEN RETURN NEW; END IF;  -- a new bill
  INSERT INTO @S.dalou_money_rows (txid, tbl, rid, before) VALUES (tx, 'house10', OLD.rid, pg_catalog.to_jsonb(OLD))
  ON CONFLICT DO NOTHING;
ELSIF TG_TABLE_NAME = 'billing_payment_items' THEN
  INSERT INTO @S.dalou_money_rows (txid, tbl, rid) VALUES (tx, TG_TABLE_NAME, NEW.rid) ON CONFLICT DO NOTHING;
  PERFORM @S.dalou_money_item(NEW.item);
ELSE
  INSERT INTO @S.dalou_money_rows (txid, tbl, rid, before)
  VALUES (tx, TG_TABLE_NAME, NEW.rid, CASE WHEN TG_OP = 'UPDATE' THEN pg_catalog.to_jsonb(OLD) END) ON CONFLICT DO NOTHING;
  IF TG_TABLE_NAME = 'billing_payments' AND TG_OP = 'UPDATE' THEN
    FOR line IN SELECT l.item FROM @S.billing_payment_items l WHERE l.payment = OLD.rid LOOP
      PERFORM @S.dalou_money_item(line.item);
    END LOOP;
  END IF;
END IF;
INSERT INTO @S.dalou_money_tx (txid) VALUES (tx) ON CONFLICT DO NOTHING;
RETURN NEW;
END $body$)";

// An entry the program wrote for a row the transaction touched.
const char* const kLoggedMark = R"($body$ BEGIN
IF NEW.row_id IS NOT NULL AND NEW.table_name IS NOT NULL THEN
  UPDATE @S.dalou_money_rows SET logged = true
  WHERE txid = pg_catalog.txid_current() AND tbl = NEW.table_name AND rid = NEW.row_id AND NOT logged;
END IF;
RETURN NULL;
END $body$)";

// The check at commit, over everything the transaction touched; the first fault found is the
// refusal, and the whole transaction is undone.
const char* const kCheck = R"($body$
DECLARE tx bigint := NEW.txid; bad text;
  fin boolean := pg_catalog.pg_has_role(session_user, '@FINANCE', 'MEMBER');
BEGIN
-- Set to run at once, the check would see the rows before the write it was called for.
IF pg_catalog.pg_trigger_depth() > 1 THEN
  RAISE EXCEPTION '收款與帳單的檢查只在交易結束時進行，不能改為立即檢查' USING ERRCODE = '42501';
END IF;

SELECT pg_catalog.format('單據 %s 項次 %s：%s', i.k001, i.k002, w.why) INTO bad
FROM @S.dalou_money_rows t
JOIN @S.house11 i ON i.rid = t.rid
CROSS JOIN LATERAL (SELECT
  coalesce((t.before->>'k012')::bigint, 0) AS p0,
  coalesce((t.before->>'k013')::bigint, coalesce(i.k010, 0)) AS o0,
  pg_catalog.btrim(coalesce(t.before->>'k014', '')) AS m0,
  coalesce(t.before->>'k005', '') AS d0,
  pg_catalog.btrim(coalesce(i.k014, '')) AS m1,
  (SELECT coalesce(sum(l.amount), 0) FROM @S.billing_payment_items l JOIN @S.billing_payments p ON p.rid = l.payment
   WHERE l.item = i.rid AND coalesce(p.undone_at, '') = '') AS s1) v
CROSS JOIN LATERAL (SELECT CASE
  WHEN t.before IS NOT NULL AND (t.before - ARRAY['k005', 'k012', 'k013', 'k014']) <> (pg_catalog.to_jsonb(i) - ARRAY['k005', 'k012', 'k013', 'k014'])
    THEN '項目只有已收金額、未收金額、沖與銷帳日期能隨收款改變'
  WHEN v.m0 = @VOID AND (v.m1 <> @VOID OR coalesce(i.k012, 0) <> v.p0 OR coalesce(i.k013, 0) <> v.o0)
    THEN '已作廢的項目不能再改'
  WHEN coalesce(i.k012, 0) - v.p0 <> v.s1 - t.standing
    THEN pg_catalog.format('已收金額 K012 從 %s 變為 %s，收款紀錄卻是 %s 元', v.p0, coalesce(i.k012, 0), v.s1 - t.standing)
  WHEN v.m1 <> @VOID AND coalesce(i.k012, 0) + coalesce(i.k013, 0) <> v.p0 + v.o0
    THEN pg_catalog.format('已收金額 K012 %s 加未收金額 K013 %s 應為 %s', coalesce(i.k012, 0), coalesce(i.k013, 0), v.p0 + v.o0)
  WHEN v.m1 IN @SETTLED AND coalesce(i.k013, 0) <> 0 THEN '還有未收金額的項目不能標為沖'
  WHEN coalesce(i.k013, 0) = 0 AND v.o0 <> 0 AND v.m1 NOT IN @SETTLED AND v.m1 <> @VOID THEN '未收金額為 0 的項目必須標為沖'
  WHEN v.m1 = @VOID AND v.m0 <> @VOID
       AND (coalesce(i.k013, 0) <> 0 OR NOT EXISTS (SELECT 1 FROM @S.billing_voids z WHERE z.serial = i.k001))
    THEN '只有作廢帳單能把項目標為廢'
  WHEN coalesce(i.k005, '') <> v.d0 AND v.m1 = v.m0 THEN '銷帳日期只隨沖一起改變'
  END AS why) w
WHERE t.txid = tx AND t.tbl = 'house11' AND w.why IS NOT NULL LIMIT 1;
IF bad IS NOT NULL THEN RAISE EXCEPTION '%', bad USING ERRCODE = '42501'; END IF;

-- A receipt shows how its newest payment was made, or what the payment taken back found.
SELECT pg_catalog.format('單據 %s：繳款方式、收款人與支票欄位只隨收款改變', r.j001) INTO bad
FROM @S.dalou_money_rows t JOIN @S.house10 r ON r.rid = t.rid
WHERE t.txid = tx AND t.tbl = 'house10'
AND ARRAY[coalesce(r.j010, ''), coalesce(r.j011, ''), coalesce(r.j012, ''), coalesce(r.j013, '')]
    <> ARRAY[coalesce(t.before->>'j010', ''), coalesce(t.before->>'j011', ''), coalesce(t.before->>'j012', ''), coalesce(t.before->>'j013', '')]
AND NOT EXISTS (
  SELECT 1 FROM (SELECT p.* FROM @S.billing_payments p WHERE p.serial = r.j001 AND coalesce(p.undone_at, '') = ''
                 ORDER BY p.sequence DESC LIMIT 1) n
  JOIN @S.dalou_money_rows f ON f.txid = tx AND f.tbl = 'billing_payments' AND f.rid = n.rid AND f.before IS NULL
  WHERE ARRAY[coalesce(n.method, ''), coalesce(n.collector, ''), coalesce(n.cheque, ''), coalesce(n.account, '')]
      = ARRAY[coalesce(r.j010, ''), coalesce(r.j011, ''), coalesce(r.j012, ''), coalesce(r.j013, '')])
AND NOT EXISTS (
  SELECT 1 FROM (SELECT p.* FROM @S.billing_payments p
                 JOIN @S.dalou_money_rows u ON u.txid = tx AND u.tbl = 'billing_payments' AND u.rid = p.rid
                      AND u.before IS NOT NULL AND coalesce(u.before->>'undone_at', '') = ''
                 WHERE p.serial = r.j001 AND coalesce(p.undone_at, '') <> '' ORDER BY p.sequence LIMIT 1) o
  WHERE ARRAY[coalesce(o.method_before, ''), coalesce(o.collector_before, ''), coalesce(o.cheque_before, ''), coalesce(o.account_before, '')]
      = ARRAY[coalesce(r.j010, ''), coalesce(r.j011, ''), coalesce(r.j012, ''), coalesce(r.j013, '')])
LIMIT 1;
IF bad IS NOT NULL THEN RAISE EXCEPTION '%', bad USING ERRCODE = '42501'; END IF;

-- Payments: new ones are what they put on their own bill's items; old ones only taken back.
SELECT pg_catalog.format('單據 %s 第 %s 次收款：%s', p.serial, p.sequence, w.why) INTO bad
FROM @S.dalou_money_rows t JOIN @S.billing_payments p ON p.rid = t.rid
CROSS JOIN LATERAL (SELECT CASE
  WHEN t.before IS NULL AND coalesce(p.amount, 0) <= 0 THEN '收款金額必須大於 0'
  WHEN t.before IS NULL AND coalesce(p.undone_at, '') <> '' THEN '新的收款不能是已取消的'
  WHEN t.before IS NULL AND p.amount <> (SELECT coalesce(sum(l.amount), 0) FROM @S.billing_payment_items l WHERE l.payment = p.rid)
    THEN pg_catalog.format('收款金額 %s 不等於它沖銷各項目的合計 %s', p.amount,
                           (SELECT coalesce(sum(l.amount), 0) FROM @S.billing_payment_items l WHERE l.payment = p.rid))
  WHEN t.before IS NULL AND EXISTS (SELECT 1 FROM @S.billing_payment_items l JOIN @S.house11 i ON i.rid = l.item
                                    WHERE l.payment = p.rid AND i.k001 IS DISTINCT FROM p.serial)
    THEN '收款沖銷了別張單據的項目'
  WHEN t.before IS NULL AND EXISTS (SELECT 1 FROM @S.billing_payments q WHERE q.serial = p.serial AND q.sequence = p.sequence AND q.rid <> p.rid)
    THEN '收款次重複'
  WHEN t.before IS NULL AND p.method = @CREDITMETHOD
       AND p.amount <> (SELECT coalesce(sum(c.amount), 0) FROM @S.billing_credit c WHERE c.payment = p.rid AND c.kind = @CREDITUSED)
    THEN '以預收款扣抵的收款必須扣用同額的預收款'
  WHEN t.before IS NOT NULL AND (t.before - ARRAY['undone_at', 'undone_desk']) <> (pg_catalog.to_jsonb(p) - ARRAY['undone_at', 'undone_desk'])
    THEN '收款紀錄只能標為取消'
  WHEN t.before IS NOT NULL AND coalesce(t.before->>'undone_at', '') <> '' AND coalesce(p.undone_at, '') <> coalesce(t.before->>'undone_at', '')
    THEN '取消的收款不能恢復'
  END AS why) w
WHERE t.txid = tx AND t.tbl = 'billing_payments' AND w.why IS NOT NULL LIMIT 1;
IF bad IS NOT NULL THEN RAISE EXCEPTION '%', bad USING ERRCODE = '42501'; END IF;

-- A payment's lines: written with it, each starting from what its item held.
SELECT pg_catalog.format('收款明細第 %s 筆（項目 %s）：%s', l.rid, l.item, w.why) INTO bad
FROM @S.dalou_money_rows t JOIN @S.billing_payment_items l ON l.rid = t.rid
LEFT JOIN @S.dalou_money_rows it ON it.txid = tx AND it.tbl = 'house11' AND it.rid = l.item
LEFT JOIN @S.house11 i ON i.rid = l.item
CROSS JOIN LATERAL (SELECT coalesce(sum(e.amount), 0) AS earlier FROM @S.billing_payment_items e
  JOIN @S.dalou_money_rows te ON te.txid = tx AND te.tbl = 'billing_payment_items' AND te.rid = e.rid
  WHERE e.item = l.item AND e.rid < l.rid) v
CROSS JOIN LATERAL (SELECT CASE
  WHEN NOT EXISTS (SELECT 1 FROM @S.dalou_money_rows f WHERE f.txid = tx AND f.tbl = 'billing_payments' AND f.rid = l.payment AND f.before IS NULL)
    THEN '沖銷明細只能隨新的收款寫入'
  WHEN coalesce(l.amount, 0) <= 0 THEN '沖銷金額必須大於 0'
  WHEN i.rid IS NULL THEN '沒有這個項目'
  WHEN coalesce(l.paid_before, 0) <> coalesce((it.before->>'k012')::bigint, 0) + v.earlier
       OR coalesce(l.outstanding_before, 0) <> coalesce((it.before->>'k013')::bigint, i.k010, 0) - v.earlier
    THEN '原已收、原未收金額與項目不符'
  END AS why) w
WHERE t.txid = tx AND t.tbl = 'billing_payment_items' AND w.why IS NOT NULL LIMIT 1;
IF bad IS NOT NULL THEN RAISE EXCEPTION '%', bad USING ERRCODE = '42501'; END IF;

-- Credit: comes in with a payment, drawn with one, taken back with it; refunds and moves are finance's.
SELECT pg_catalog.format('預收款第 %s 筆：%s', c.rid, w.why) INTO bad
FROM @S.dalou_money_rows t JOIN @S.billing_credit c ON c.rid = t.rid
CROSS JOIN LATERAL (SELECT
  EXISTS (SELECT 1 FROM @S.dalou_money_rows f WHERE f.txid = tx AND f.tbl = 'billing_payments' AND f.rid = c.payment AND f.before IS NULL) AS newPayment,
  EXISTS (SELECT 1 FROM @S.dalou_money_rows f WHERE f.txid = tx AND f.tbl = 'billing_unit_payments' AND f.rid = c.operation AND f.before IS NULL) AS newOperation) v
CROSS JOIN LATERAL (SELECT CASE
  WHEN t.before IS NULL AND coalesce(c.amount, 0) <= 0 THEN '金額必須大於 0'
  WHEN t.before IS NULL AND c.kind IN @FINANCEKINDS AND NOT fin THEN '預收款的退款與移轉需要資料庫角色 @FINANCE'
  WHEN t.before IS NULL AND c.kind = @CREDITIN AND NOT v.newPayment AND NOT v.newOperation THEN '預收款只能隨新的收款寫入'
  WHEN t.before IS NULL AND c.kind = @CREDITUSED AND NOT (v.newPayment AND EXISTS (
         SELECT 1 FROM @S.billing_payments p WHERE p.rid = c.payment AND p.method = @CREDITMETHOD))
    THEN '預收款扣抵只能隨新的以預收款扣抵的收款寫入'
  WHEN t.before IS NULL AND coalesce(c.lot, 0) <> 0 AND NOT EXISTS (
         SELECT 1 FROM @S.billing_credit o WHERE o.rid = c.lot AND o.unit IS NOT DISTINCT FROM c.unit AND o.kind IN @LOTS)
    THEN '扣用的預收款不是這一戶的'
  WHEN t.before IS NOT NULL AND (t.before - ARRAY['undone_at', 'undone_desk']) <> (pg_catalog.to_jsonb(c) - ARRAY['undone_at', 'undone_desk'])
    THEN '預收款紀錄只能標為取消'
  WHEN t.before IS NOT NULL AND coalesce(t.before->>'undone_at', '') <> '' AND coalesce(c.undone_at, '') <> coalesce(t.before->>'undone_at', '')
    THEN '取消的預收款不能恢復'
  WHEN t.before IS NOT NULL AND coalesce(t.before->>'undone_at', '') = '' AND coalesce(c.undone_at, '') <> '' AND NOT fin
       AND NOT EXISTS (SELECT 1 FROM @S.billing_payments p WHERE p.rid = c.payment AND coalesce(p.undone_at, '') <> '')
       AND NOT EXISTS (SELECT 1 FROM @S.billing_unit_payments o WHERE o.rid = c.operation AND coalesce(o.undone_at, '') <> '')
    THEN '預收款只能隨它的收款一起取消'
  END AS why) w
WHERE t.txid = tx AND t.tbl = 'billing_credit' AND w.why IS NOT NULL LIMIT 1;
IF bad IS NOT NULL THEN RAISE EXCEPTION '%', bad USING ERRCODE = '42501'; END IF;

SELECT pg_catalog.format('預收款第 %s 筆只有 %s 元，卻被扣用 %s 元', o.rid, CASE WHEN coalesce(o.undone_at, '') = '' THEN o.amount ELSE 0 END, d.used) INTO bad
FROM (SELECT DISTINCT CASE WHEN coalesce(c.lot, 0) = 0 THEN c.rid ELSE c.lot END AS lot
      FROM @S.dalou_money_rows t JOIN @S.billing_credit c ON c.rid = t.rid WHERE t.txid = tx AND t.tbl = 'billing_credit') k
JOIN @S.billing_credit o ON o.rid = k.lot AND o.kind IN @LOTS
CROSS JOIN LATERAL (SELECT coalesce(sum(x.amount), 0) AS used FROM @S.billing_credit x
                    WHERE x.lot = o.rid AND x.rid <> o.rid AND coalesce(x.undone_at, '') = '') d
WHERE d.used > CASE WHEN coalesce(o.undone_at, '') = '' THEN coalesce(o.amount, 0) ELSE 0 END LIMIT 1;
IF bad IS NOT NULL THEN RAISE EXCEPTION '%', bad USING ERRCODE = '42501'; END IF;

-- Payments on a unit: what they paid on bills and kept as credit, taken back only.
SELECT pg_catalog.format('整戶收款第 %s 筆：%s', o.rid, w.why) INTO bad
FROM @S.dalou_money_rows t JOIN @S.billing_unit_payments o ON o.rid = t.rid
CROSS JOIN LATERAL (SELECT CASE
  WHEN t.before IS NULL AND coalesce(o.amount, 0) <= 0 THEN '金額必須大於 0'
  WHEN t.before IS NULL AND o.kind IS DISTINCT FROM '收款' AND NOT fin THEN '預收款的退款與移轉需要資料庫角色 @FINANCE'
  WHEN t.before IS NULL AND o.kind = '收款' AND (
         coalesce(o.credited, 0) <> (SELECT coalesce(sum(c.amount), 0) FROM @S.billing_credit c WHERE c.operation = o.rid AND c.kind IN @LOTS)
      OR o.amount <> coalesce(o.credited, 0) + (SELECT coalesce(sum(p.amount), 0) FROM @S.billing_unit_payment_bills b
                                                 JOIN @S.billing_payments p ON p.rid = b.payment WHERE b.operation = o.rid))
    THEN '金額不等於各單據的收款加轉為預收款的合計'
  WHEN t.before IS NOT NULL AND (t.before - ARRAY['undone_at', 'undone_desk']) <> (pg_catalog.to_jsonb(o) - ARRAY['undone_at', 'undone_desk'])
    THEN '整戶收款紀錄只能標為取消'
  WHEN t.before IS NOT NULL AND coalesce(t.before->>'undone_at', '') <> '' AND coalesce(o.undone_at, '') <> coalesce(t.before->>'undone_at', '')
    THEN '取消的整戶收款不能恢復'
  END AS why) w
WHERE t.txid = tx AND t.tbl = 'billing_unit_payments' AND w.why IS NOT NULL LIMIT 1;
IF bad IS NOT NULL THEN RAISE EXCEPTION '%', bad USING ERRCODE = '42501'; END IF;

SELECT pg_catalog.format('整戶收款明細第 %s 筆：只能隨新的整戶收款與它在這張單據的收款寫入', b.rid) INTO bad
FROM @S.dalou_money_rows t JOIN @S.billing_unit_payment_bills b ON b.rid = t.rid
WHERE t.txid = tx AND t.tbl = 'billing_unit_payment_bills' AND NOT (
  EXISTS (SELECT 1 FROM @S.dalou_money_rows f WHERE f.txid = tx AND f.tbl = 'billing_unit_payments' AND f.rid = b.operation AND f.before IS NULL)
  AND EXISTS (SELECT 1 FROM @S.dalou_money_rows f JOIN @S.billing_payments p ON p.rid = f.rid
              WHERE f.txid = tx AND f.tbl = 'billing_payments' AND f.rid = b.payment AND f.before IS NULL AND p.serial = b.serial))
LIMIT 1;
IF bad IS NOT NULL THEN RAISE EXCEPTION '%', bad USING ERRCODE = '42501'; END IF;
@LOG
DELETE FROM @S.dalou_money_rows WHERE txid = tx;
DELETE FROM @S.dalou_money_tx WHERE txid = tx;
RETURN NULL;
END $body$)";

// The entries the server writes for the rows the program did not log, with the fields named
// and valued as the program's own entries name them.
QString logStatements(engine::Database& db) {
    // The text is a block of its own because PL/pgSQL takes DECLARE just at the head of a block;
    // it lands in the middle of dalou_money_check and uses that function's tx. It runs after the
    // refusals and before the saved rows are deleted, since it needs their earlier state. cur,
    // unit and rowkey are emptied for each row because the generated branches set only the keys
    // their table has; otherwise a row could be logged under the key of the row before it.
    QString out = QStringLiteral(
        "DECLARE t record; cur jsonb; unit text; rowkey text; fields text[]; f text; a text; b text; changes jsonb;\n"
        "BEGIN\n"
        "FOR t IN SELECT * FROM @S.dalou_money_rows r WHERE r.txid = tx AND NOT r.logged AND r.tbl <> 'billing_payment_items' LOOP\n"
        "  cur := NULL; unit := NULL; rowkey := NULL;\n");
    // Cleared once a branch has really been written, not after the first name tried, so the chain
    // still opens with IF when the first tables of kLogged are absent from the schema.
    bool first = true;
    for (const char* name : kLogged) {
        const engine::TableDef* def = db.schema().find(QString::fromLatin1(name));
        // A table the schema does not define gets no branch. Should a row of it turn up at run
        // time, cur stays null and the loop passes over it without an entry.
        if (!def)
            continue;
        QStringList fields;
        QString unitField, rowField;
        for (int i = 0; i < def->fieldCount(); ++i) {
            const engine::FieldDef& f = def->field(i);
            // The name keeps the schema's own spelling, since that is what the entry shows. The
            // generated code lowers it just to look values up, because the keys made by to_jsonb
            // are the column names as PostgreSQL stores them.
            fields << u'\'' + f.name + u'\'';
            // The first field marked for each key wins and later ones are ignored. The names are
            // lowered here because they are used directly as JSON keys in the generated text.
            if (f.logKey == engine::FieldDef::LogKey::Unit && unitField.isEmpty())
                unitField = f.name.toLower();
            else if (f.logKey == engine::FieldDef::LogKey::Row && rowField.isEmpty())
                rowField = f.name.toLower();
        }
        // The row is read as it stands at commit, not as each write left it, so several writes to
        // one row in a transaction give a single entry with the net change. All three values go in
        // through one arg call, so a percent sign in one of them is not taken for a place to fill.
        out += QStringLiteral("  %1 t.tbl = '%2' THEN\n"
                              "    SELECT pg_catalog.to_jsonb(x) INTO cur FROM @S.%2 x WHERE x.rid = t.rid;\n"
                              "    fields := ARRAY[%3];\n")
                   .arg(first ? QStringLiteral("IF") : QStringLiteral("ELSIF"), QString::fromLatin1(name), fields.join(u','));
        first = false;
        // Without such a field the unit stays null in the entry. Rows of billing_payments get
        // theirs after the chain instead, from j015 of the bill whose j001 equals the payment's
        // serial.
        if (!unitField.isEmpty())
            out += QStringLiteral("    unit := cur->>'%1';\n").arg(unitField);
        if (!rowField.isEmpty())
            out += QStringLiteral("    rowkey := cur->>'%1';\n").arg(rowField);
    }
    // A payment belongs to the unit of its bill.
    out += QStringLiteral(
        "  END IF;\n"
        "  IF cur IS NULL THEN CONTINUE; END IF;\n"
        "  IF t.tbl = 'billing_payments' THEN\n"
        "    SELECT r.j015 INTO unit FROM @S.house10 r WHERE r.j001 = (cur->>'serial')::bigint LIMIT 1;\n"
        "  END IF;\n"
        "  changes := '[]'::jsonb;\n"
        "  FOREACH f IN ARRAY fields LOOP\n"
        "    a := coalesce(t.before->>pg_catalog.lower(f), ''); b := coalesce(cur->>pg_catalog.lower(f), '');\n"
        "    IF (t.before IS NULL AND b <> '') OR (t.before IS NOT NULL AND a <> b) THEN\n"
        "      changes := changes || pg_catalog.jsonb_build_array(pg_catalog.jsonb_build_array(f, a, b));\n"
        "    END IF;\n"
        "  END LOOP;\n"
        "  IF t.before IS NOT NULL AND changes = '[]'::jsonb THEN CONTINUE; END IF;\n"
        "  INSERT INTO @S.%1 (%2, %3, %4, %5, %6, %7, %8, %9, %10) VALUES (\n"
        "    pg_catalog.to_char(pg_catalog.now() AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS'), '資料庫伺服器',\n"
        "    pg_catalog.host(pg_catalog.inet_client_addr()), t.tbl, unit, rowkey, t.rid,\n"
        "    CASE WHEN t.before IS NULL THEN '%11' ELSE '%12' END, changes::text);\n"
        "END LOOP;\n"
        "END;\n");
    using namespace engine::changelog;
    // The first call fills %1 to %9 and leaves %10 to %12, which the second then fills as the
    // lowest numbers remaining; the names must keep the order of the VALUES list. A stray numbered
    // place anywhere in the text built so far would shift them all. The time written is now(), the
    // start of the transaction. With fields named K012 and K013, a payment of 400 on an item owing
    // 1000 gives [["K012","0","400"],["K013","1000","600"]]. Null and empty text count as equal,
    // and an updated row with no difference left gets no entry.
    out = out.arg(kTable, kAt, kProgram, kClient, kTableName, kUnitKey, kRowKey, kRowNumber, kAction)
              .arg(kChanges, kInsert, kUpdate);
    return out;
}

}  // namespace

// The statements are meant to run in the order returned and inside one transaction, as roles setup
// does, and only where the watched tables, billing_voids and the change log exist. They can be run
// again on a schema that already has them: tables and indexes are made if absent, functions and
// most triggers are replaced, and the deferred trigger is dropped and made anew.
QStringList setupStatements(engine::Database& db, const QString& schema) {
    const QString owner = u'"' + rights::kOwner + u'"';
    // The primary key over transaction, table and row is what keeps the first state: later
    // captures of the same row hit ON CONFLICT DO NOTHING and change nothing. In the same way the
    // second table takes one row per transaction however many rows it touches, so its insert
    // trigger queues one check. A null before means the row was inserted in this transaction, and
    // standing then stays at its default of 0.
    QStringList out{
        QStringLiteral("CREATE TABLE IF NOT EXISTS @S.%1 (txid bigint NOT NULL, tbl text NOT NULL, rid bigint NOT NULL, "
                       "before jsonb, standing bigint NOT NULL DEFAULT 0, logged boolean NOT NULL DEFAULT false, "
                       "PRIMARY KEY (txid, tbl, rid))").arg(kRows),
        QStringLiteral("CREATE TABLE IF NOT EXISTS @S.%1 (txid bigint PRIMARY KEY)").arg(kTransactions),
        // The standing payments of one item, and the draws of one lot, are looked up at each check.
        QStringLiteral("CREATE INDEX IF NOT EXISTS billing_payment_items_item ON @S.billing_payment_items (item)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS billing_credit_lot ON @S.billing_credit (lot)"),
    };
    // The trigger functions reach these tables as their owner, so logins whose writes set them off
    // need no rights of their own here.
    for (const QString& t : {kRows, kTransactions})
        out << QStringLiteral("ALTER TABLE @S.%1 OWNER TO %2").arg(t, owner)
            << QStringLiteral("REVOKE ALL ON @S.%1 FROM PUBLIC").arg(t);
    // The tables must exist by now, because PostgreSQL checks the body of an SQL-language function
    // such as dalou_money_item when it is created. That function reads the item and its standing
    // payments before the pending write is in place: for an item that holds 300, a new line of 200
    // records standing as 300, and the check later finds 500. Taking a payment back saves the
    // items of all its lines the same way, while the payment still counts as standing.
    out << QString::fromUtf8(kItemCapture)
        << QStringLiteral("CREATE OR REPLACE FUNCTION @S.dalou_money_touch() ") + QString::fromLatin1(kFunctionHead) +
               QString::fromUtf8(kTouch)
        << QStringLiteral("CREATE OR REPLACE FUNCTION @S.dalou_money_logged() ") + QString::fromLatin1(kFunctionHead) +
               QString::fromUtf8(kLoggedMark);
    // Several new lines on one item are checked in order of rid, each starting where the earlier
    // ones left it. For an item owing 1000 with lines of 400 and 600, the first must say 0
    // received and 1000 outstanding, the second 400 and 600. A new payment on a unit must likewise
    // add up: 1500 is right with 1200 on its bills and 300 kept as credit.
    QString check = QString::fromUtf8(kCheck);
    // The log part goes in before the final pass because it contains @S. markers of its own. It is
    // put in by plain replacement, which leaves the percent signs of the check's format and RAISE
    // texts alone.
    check.replace(QStringLiteral("@LOG"), logStatements(db));
    // For an item the check compares movements, not totals. Take K012 at 0, K013 at 1000 and a
    // payment of 400: K012 must have risen by 400, as the standing lines did, and 400 + 600 must
    // still make 1000. K013 reaching 0 requires a settled mark, and a settled mark requires K013
    // to be 0. Voiding is the exception to the sum: an unpaid item goes from 0 + 1000 to 0 + 0,
    // provided billing_voids has a row for its bill.
    out << QStringLiteral("CREATE OR REPLACE FUNCTION @S.dalou_money_check() ") + QString::fromLatin1(kFunctionHead) + check;
    // Ownership decides whose rights a SECURITY DEFINER function runs with, so it is set
    // explicitly and not left to whoever runs the setup. PostgreSQL lets everyone execute a new
    // function by default, hence the REVOKE; triggers still fire, since the right to execute is
    // not asked of the login that writes, and dalou_money_item is called from a function already
    // running as the owner.
    for (const char* f : {"dalou_money_item(bigint)", "dalou_money_touch()", "dalou_money_logged()", "dalou_money_check()"})
        out << QStringLiteral("ALTER FUNCTION @S.%1 OWNER TO %2").arg(QString::fromLatin1(f), owner)
            << QStringLiteral("REVOKE ALL ON FUNCTION @S.%1 FROM PUBLIC").arg(QString::fromLatin1(f));
    // house10 has no INSERT because a new bill is not restricted. A table added here falls into
    // the last branch of dalou_money_touch, which expects a rid column, and its rows are then
    // saved and its deletes refused. Nothing else about it is checked until dalou_money_check has
    // a section for its name, and its changes are not logged by the server unless kLogged lists it
    // too.
    const char* const watched[][2] = {
        {"house11", "INSERT OR UPDATE OR DELETE"},
        {"house10", "UPDATE OR DELETE"},
        {"billing_payments", "INSERT OR UPDATE OR DELETE"},
        {"billing_payment_items", "INSERT OR UPDATE OR DELETE"},
        {"billing_credit", "INSERT OR UPDATE OR DELETE"},
        {"billing_unit_payments", "INSERT OR UPDATE OR DELETE"},
        {"billing_unit_payment_bills", "INSERT OR UPDATE OR DELETE"},
    };
    // BEFORE is essential: dalou_money_touch looks up items and standing payments in the tables
    // themselves, and after the write it would save the new state as the old one. Triggers for the
    // same event fire in order of name, so on an update of billing_payments the
    // billing_payments_desk check from roles setup runs ahead of this one.
    for (const auto& [table, events] : watched)
        out << QStringLiteral("CREATE OR REPLACE TRIGGER %1_money BEFORE %2 ON @S.%1 FOR EACH ROW EXECUTE FUNCTION "
                              "@S.dalou_money_touch()").arg(QString::fromLatin1(table), QString::fromLatin1(events));
    // The log trigger can mark just rows already saved, so an entry counts for a row when it is
    // written after the row's first change in the same transaction. The check waits for commit
    // because a payment takes several statements and its amounts do not agree in between. At
    // commit it runs at trigger depth 1; made immediate, it would fire inside the insert done by
    // dalou_money_touch, at depth 2, and refuse. A constraint trigger cannot be created with OR
    // REPLACE, which is why it is dropped first.
    out << QStringLiteral("CREATE OR REPLACE TRIGGER change_log_money AFTER INSERT ON @S.%1 FOR EACH ROW EXECUTE FUNCTION "
                          "@S.dalou_money_logged()").arg(engine::changelog::kTable)
        << QStringLiteral("DROP TRIGGER IF EXISTS dalou_money_check ON @S.%1").arg(kTransactions)
        << QStringLiteral("CREATE CONSTRAINT TRIGGER dalou_money_check AFTER INSERT ON @S.%1 DEFERRABLE INITIALLY DEFERRED "
                          "FOR EACH ROW EXECUTE FUNCTION @S.dalou_money_check()").arg(kTransactions);
    // This pass comes last so that it reaches every statement, the generated log part included;
    // until here the texts are templates and not valid SQL.
    for (QString& sql : out)
        sql = filled(sql, schema);
    return out;
}

}  // namespace data::server_money
