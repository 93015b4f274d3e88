/*
 * Checks the keyed Dictionary and the indexed Collection. Dictionary keys match regardless of case
 * while keeping their first spelling and insertion order, a missing key differs from a present
 * Empty one, and objects stored as items are held until replaced. Collection items are numbered
 * from 1, and indexes outside the range raise ComError.
 */
#include "platform/com/collection.h"
#include "platform/com/comerror.h"
#include "platform/com/dictionary.h"
#include "testmain.h"

#include <QTest>

using namespace qv::platform;

class TestDictionary : public QObject
{
    Q_OBJECT
private slots:
    void keysIgnoreCaseAndKeepOrder()
    {
        Dictionary d;
        d.setItem("FUNCID", "1");
        d.setItem("FClassName", "A.B");
        d.setItem("funcid", "2");  // replaces, keeps place and first spelling
        QCOMPARE(d.count(), 2);
        QCOMPARE(d.keys(), (QStringList{"FUNCID", "FClassName"}));
        QCOMPARE(d.item("FuncId").toString(), QStringLiteral("2"));
        QVERIFY(d.exists("fclassname"));
        QVERIFY(!d.exists("x"));
    }

    void missingKeysGiveEmptyOrTheDefault()
    {
        Dictionary d;
        // A missing key gives an invalid QVariant, the Empty value.
        QVERIFY(!d.item("none").isValid());
        QCOMPARE(d.value("none", 5).toInt(), 5);
        d.setItem("k", QVariant());
        QVERIFY(!d.value("k", 5).isValid()); // a present key wins over the default, even when Empty
    }

    void objectItemsAreKeptAlive()
    {
        Dictionary d;
        QPointer<QObject> watched;
        {
            // The only ComPtr outside the dictionary ends with this block, so after it the
            // dictionary's hold is all that keeps the object.
            ComPtr object = adopt(new QObject);
            watched = object.get();
            d.setObjectItem("obj", object);
        }
        // Processing DeferredDelete events runs any pending deleteLater; without this, the
        // QPointer would still be set even if the object had been released.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(watched);
        QCOMPARE(d.object("obj"), watched.data());
        d.setItem("obj", 1); // replacing the object releases it
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Replacing the item with a plain value dropped the dictionary's hold, and the deferred
        // delete then ran.
        QVERIFY(!watched);
    }

    void collectionIsOneBasedInOrder()
    {
        Collection c;
        c.add("a");
        c.add("b");
        c.add("c");
        QCOMPARE(c.count(), 3);
        QCOMPARE(c.item(1).toString(), QStringLiteral("a"));
        // Removing index 2 drops "b", and the later items move down, so "c" becomes item 2.
        c.remove(2);
        QCOMPARE(c.item(2).toString(), QStringLiteral("c"));
        // With two items left, 0 and 3 both fall outside the valid 1 to 2.
        QVERIFY_THROWS_EXCEPTION(ComError, c.item(0));
        QVERIFY_THROWS_EXCEPTION(ComError, c.item(3));
        c.clear();
        QCOMPARE(c.count(), 0);
    }
};

QV_TEST_GUILESS_MAIN(TestDictionary)
#include "tst_dictionary.moc"
