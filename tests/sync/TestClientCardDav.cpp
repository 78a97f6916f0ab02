#include "support/CertificatoDiProva.h"
#include "support/ServerCardDav.h"
#include "support/ServerOstile.h"
#include "sync/AutenticazioneHttp.h"
#include "sync/ClientCardDav.h"
#include "sync/Multistatus.h"
#include "sync/PercorsoDav.h"
#include "sync/StatoSync.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTest>

namespace {

QByteArray vcard(const QByteArray& nome)
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + nome + "\r\nN:" + nome + ";;;;\r\nUID:" + nome + "\r\nEND:VCARD\r\n";
}

} // namespace

// The CardDAV client against a server that misbehaves on request (tests/support/server_ostile.py), started once:
// each case turns on the faults it needs. Then the plain functions the client's safety rests on.
class TestClientCardDav : public QObject
{
    Q_OBJECT

    ServerOstile m_server;

    std::unique_ptr<ClientCardDav> client(const QString& password = QString::fromLatin1(ServerOstile::kPassword))
    {
        auto c = std::make_unique<ClientCardDav>(QString::fromLatin1(ServerOstile::kUtente), password);
        c->setTimeout(5000);
        return c;
    }
    Rubrica rubrica() const { return Rubrica{m_server.rubrica(), QStringLiteral("Ostile"), false}; }

private Q_SLOTS:
    void initTestCase()
    {
        if (ServerOstile::python().isEmpty())
            QSKIP("python3 is not installed");
        QVERIFY(m_server.avvia(300));
    }
    void init()
    {
        QVERIFY(m_server.azzera());
        QVERIFY(m_server.metti(QStringLiteral("a@b.vcf"), vcard("Rossi")));
        QVERIFY(m_server.metti(QStringLiteral("c.vcf"), vcard("Bianchi")));
    }

    // A 404 propstat for a property the server lacks, before the 200 that carries the vCard: the contact is
    // there. And the listing's "%40" and the answer's "@" are the same contact.
    void ogniProprietaColSuoStato_data()
    {
        QTest::addColumn<QByteArray>("modo");
        QTest::newRow("propstat 404 first") << QByteArray("propstat-404-primo");
        QTest::newRow("href decoded in the answer") << QByteArray("href-decodificato");
        QTest::newRow("both") << QByteArray("propstat-404-primo href-decodificato");
    }
    void ogniProprietaColSuoStato()
    {
        QFETCH(QByteArray, modo);
        QVERIFY(m_server.modo(modo));
        auto c = client();
        const ElencoRemoto elenco = c->elenca(rubrica(), {});
        QVERIFY2(elenco.errore.isEmpty(), qPrintable(elenco.errore));
        QStringList href;
        for (const VoceRemota& v : elenco.voci)
            href << v.href;
        href.sort();
        QString errore;
        const QList<SchedaRemota> schede = c->scarica(m_server.rubrica(), href, &errore);
        QVERIFY2(errore.isEmpty(), qPrintable(errore));
        QStringList ricevute;
        for (const SchedaRemota& s : schede) {
            ricevute << s.href;
            QVERIFY(s.vcard.contains("END:VCARD"));
        }
        ricevute.sort();
        QCOMPARE(ricevute, href);
        QCOMPARE(href.size(), 2);
    }

    // A contact outside the address book is neither listed nor taken from a multiget answer, so nothing is ever
    // sent there.
    void soloLaRubrica()
    {
        QVERIFY(m_server.modo("href-fuori"));
        auto c = client();
        const ElencoRemoto elenco = c->elenca(rubrica(), {});
        QVERIFY2(elenco.errore.isEmpty(), qPrintable(elenco.errore));
        QCOMPARE(elenco.voci.size(), 2);
        for (const VoceRemota& v : elenco.voci)
            QVERIFY2(v.href.startsWith(QLatin1String("/ab/")), qPrintable(v.href));
        QCOMPARE(elenco.rifiutati, 1);
        QString errore;
        const QList<SchedaRemota> schede =
            c->scarica(m_server.rubrica(), {QStringLiteral("/ab/c.vcf"), QStringLiteral("/altro/x.vcf")}, &errore);
        QCOMPARE(schede.size(), 1);
        QCOMPARE(schede[0].href, QStringLiteral("/ab/c.vcf"));
        QCOMPARE(c->rifiutati(), 1);
    }

    // A redirect to another port gets no password, and the client does not go on there.
    void redirectAltrove()
    {
        QVERIFY(m_server.modo("redirect-altra-porta"));
        auto c = client();
        QString errore;
        QVERIFY(c->scopri(m_server.rubrica(), &errore).isEmpty());
        QVERIFY2(errore.contains(QLatin1String("altro indirizzo (http://127.0.0.1:")), qPrintable(errore));
        QVERIFY(m_server.autorizzazioniAltrove().isEmpty());
    }

    // Why discovery failed is said: not "no address book there" for a closed port.
    void motivoDelPrimoFallimento()
    {
        QTcpServer chiuso;
        QVERIFY(chiuso.listen(QHostAddress::LocalHost, 0));
        const quint16 porta = chiuso.serverPort();
        chiuso.close();
        auto c = client();
        QString errore;
        QVERIFY(c->scopri(QUrl(QStringLiteral("http://127.0.0.1:%1/ab/").arg(porta)), &errore).isEmpty());
        QVERIFY2(errore.contains(QLatin1String("Impossibile collegarsi")), qPrintable(errore));
    }

    // Too big, too slow: each answer is bounded, and the client says why it stopped.
    void risposteLimitate_data()
    {
        QTest::addColumn<QByteArray>("modo");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("80 MB answer") << QByteArray("risposta-enorme") << QStringLiteral("supera 64 MB");
        QTest::newRow("a byte every 2 s") << QByteArray("goccia") << QStringLiteral("non ha finito di rispondere");
    }
    void risposteLimitate()
    {
        QFETCH(QByteArray, modo);
        QFETCH(QString, messaggio);
        QVERIFY(m_server.modo(modo));
        auto c = client();
        c->setScadenza(3000);
        QElapsedTimer orologio;
        orologio.start();
        const ElencoRemoto elenco = c->elenca(rubrica(), {});
        QVERIFY2(elenco.errore.contains(messaggio), qPrintable(elenco.errore));
        QVERIFY(orologio.elapsed() < 8000);
    }

    // A vCard over 1 MB is not taken: marked, empty, the others as usual.
    void vcardEnorme()
    {
        QVERIFY(m_server.modo("vcard-enorme"));
        auto c = client();
        QString errore;
        const QList<SchedaRemota> schede =
            c->scarica(m_server.rubrica(), {QStringLiteral("/ab/c.vcf"), QStringLiteral("/ab/a@b.vcf")}, &errore);
        QVERIFY2(errore.isEmpty(), qPrintable(errore));
        QCOMPARE(schede.size(), 2);
        QVERIFY(schede[0].illeggibile);
        QVERIFY(schede[0].vcard.isEmpty());
        QVERIFY(!schede[1].illeggibile);
        QVERIFY(schede[1].vcard.contains("Rossi"));
    }

    // A Digest-only server: answered (the strongest algorithm it offers), a wrong password said as such, and
    // once challenged no more Basic first.
    void digest()
    {
        QVERIFY(m_server.modo("digest"));
        auto c = client();
        const ElencoRemoto elenco = c->elenca(rubrica(), {});
        QVERIFY2(elenco.errore.isEmpty(), qPrintable(elenco.errore));
        QCOMPARE(elenco.voci.size(), 2);
        const int prima = c->richieste();
        const RispostaHttp r = c->metti(m_server.rubrica().resolved(QUrl(QStringLiteral("n.vcf"))), vcard("Neri"), {});
        QVERIFY2(r.riuscita(), qPrintable(r.errore));
        QCOMPARE(c->richieste() - prima, 1);
        auto sbagliata = client(QStringLiteral("sbagliata"));
        QVERIFY(sbagliata->elenca(rubrica(), {}).errore.contains(QLatin1String("password")));

        // A nonce that expires after each request: answered again, not taken for a wrong password.
        QVERIFY(m_server.modo("digest-stale"));
        auto rinnovato = client();
        for (int giro = 0; giro < 3; ++giro)
            QVERIFY2(rinnovato->elenca(rubrica(), {}).errore.isEmpty(), "stale nonce taken for a refusal");
        QCOMPARE(rinnovato->richieste(), 3 * 2); // Basic then Digest, then each time the stale nonce and a new one
    }

    // Plain http to another computer only to the host:port allowed, decided before any connection.
    void httpPerHostPorta()
    {
        auto c = client();
        c->permettiHttpPer(QStringLiteral("carddav.example:80"));
        const RispostaHttp r = c->richiesta("PROPFIND", QUrl(QStringLiteral("http://carddav.example:8080/ab/")));
        QVERIFY(r.errore.contains(QLatin1String("non protetta")));
        QCOMPARE(c->richieste(), 0);
    }

    // The state never keeps a user name and password in an address; an old file's bool permission means the
    // address book's host:port.
    void statoSenzaSegreti()
    {
        QTemporaryDir dir;
        QFile vecchio(StatoSync::percorso(dir.path()));
        QVERIFY(vecchio.open(QIODevice::WriteOnly));
        vecchio.write("{\"versione\":1,\"server\":\"http://utente:segreta@casa.example/\",\"rubrica\":"
                      "\"http://utente:segreta@casa.example:5232/ab/\",\"utente\":\"utente\",\"httpPermesso\":true,"
                      "\"voci\":[{\"href\":\"/ab/a%40b.vcf\",\"etag\":\"x\",\"campi\":[]}]}");
        vecchio.close();
        QString errore;
        std::optional<StatoSync> s = StatoSync::leggi(dir.path(), &errore);
        QVERIFY2(s, qPrintable(errore));
        QCOMPARE(s->httpPermessoPer, QStringLiteral("casa.example:5232"));
        QCOMPARE(s->voci[0].href, QStringLiteral("/ab/a@b.vcf"));
        s->server = QStringLiteral("https://io:pw@altro.example/dav/");
        QVERIFY(s->scrivi(dir.path(), &errore));
        QFile nuovo(StatoSync::percorso(dir.path()));
        QVERIFY(nuovo.open(QIODevice::ReadOnly));
        const QByteArray testo = nuovo.readAll();
        QVERIFY(!testo.contains("segreta"));
        QVERIFY(!testo.contains("pw@"));
        QVERIFY(testo.contains("casa.example:5232"));
    }

    // A home server's self-signed certificate: refused with its fingerprint, accepted once named, and a different
    // one afterwards refused again, as changed. Radicale over HTTPS.
    void certificatoDelServer()
    {
        if (ServerCardDav::programma(ServerCardDav::Tipo::Radicale).isEmpty())
            QSKIP("radicale is not installed");
        QTemporaryDir dir;
        const QByteArray primo = nuovoCertificato(dir.path(), QStringLiteral("primo"));
        const QByteArray secondo = nuovoCertificato(dir.path(), QStringLiteral("secondo"));
        QCOMPARE(primo.size(), 95);
        QVERIFY(primo != secondo);
        ServerCardDav server(ServerCardDav::Tipo::Radicale);
        server.tls(dir.filePath(QStringLiteral("primo.pem")), dir.filePath(QStringLiteral("primo.key")));
        QVERIFY2(server.avvia(), qPrintable(server.errore()));
        const QUrl rubrica = server.nuovaRubrica(QStringLiteral("tls"));
        QCOMPARE(rubrica.scheme(), QStringLiteral("https"));
        QString errore;

        auto sconosciuto = client();
        QVERIFY(sconosciuto->scopri(rubrica, &errore).isEmpty());
        QCOMPARE(sconosciuto->certificatoRifiutato(), primo);
        QVERIFY2(errore.contains(QString::fromLatin1(primo)), qPrintable(errore));

        auto accettato = client();
        accettato->accettaCertificato(primo);
        QCOMPARE(accettato->scopri(rubrica, &errore).size(), 1);
        QVERIFY2(accettato->elenca(Rubrica{rubrica, {}, true}, {}).errore.isEmpty(), qPrintable(errore));
        QVERIFY(accettato->certificatoRifiutato().isEmpty());

        server.ferma();
        server.tls(dir.filePath(QStringLiteral("secondo.pem")), dir.filePath(QStringLiteral("secondo.key")));
        QVERIFY2(server.avvia(), qPrintable(server.errore()));
        auto cambiato = client();
        cambiato->accettaCertificato(QByteArray(primo).replace(':', "").toLower());
        QVERIFY(cambiato->scopri(rubrica, &errore).isEmpty());
        QVERIFY2(errore.contains(QStringLiteral("è cambiato")), qPrintable(errore));
        QCOMPARE(cambiato->certificatoRifiutato(), secondo);
    }

    void hrefCanonici_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("atteso"); // empty: not a contact of /ab/
        QTest::newRow("plain") << "/ab/c.vcf"
                               << "/ab/c.vcf";
        QTest::newRow("encoded @") << "/ab/a%40b.vcf"
                                   << "/ab/a@b.vcf";
        QTest::newRow("relative") << "a@b.vcf"
                                  << "/ab/a@b.vcf";
        QTest::newRow("full address") << "http://127.0.0.1:5232/ab/x.vcf"
                                      << "/ab/x.vcf";
        QTest::newRow("encoded unreserved") << "/ab/%7Ex%2Dy.vcf"
                                            << "/ab/~x-y.vcf";
        QTest::newRow("space stays encoded") << "/ab/a%20b.vcf"
                                             << "/ab/a%20b.vcf";
        QTest::newRow("encoded slash stays one segment") << "/ab/a%2Fb.vcf"
                                                         << "/ab/a%2Fb.vcf";
        QTest::newRow("lower-case escape") << "/ab/%c3%a8.vcf"
                                           << "/ab/%C3%A8.vcf";
        QTest::newRow("dot segments out") << "/ab/../altro/x.vcf" << "";
        QTest::newRow("encoded dots") << "/ab/%2e%2e/x.vcf" << "";
        QTest::newRow("deeper") << "/ab/sub/x.vcf" << "";
        QTest::newRow("the address book itself") << "/ab/" << "";
        QTest::newRow("another port") << "http://127.0.0.1:5233/ab/x.vcf" << "";
        QTest::newRow("another host") << "http://altro.example:5232/ab/x.vcf" << "";
        QTest::newRow("another scheme") << "https://127.0.0.1:5232/ab/x.vcf" << "";
        QTest::newRow("prefix, not inside") << "/abc/x.vcf" << "";
    }
    void hrefCanonici()
    {
        QFETCH(QString, href);
        QFETCH(QString, atteso);
        const QUrl rubrica(QStringLiteral("http://127.0.0.1:5232/ab/"));
        const QString percorso = hrefCanonico(rubrica, href);
        const bool dentro = direttamenteDentro(percorso, percorsoCanonico(rubrica.path())) && !percorso.endsWith(u'/');
        QCOMPARE(dentro ? percorso : QString(), atteso);
    }

    // RFC 7616, 3.9.1: the same request answered with MD5 and with SHA-256.
    void vettoriDigest_data()
    {
        QTest::addColumn<QByteArray>("algoritmo");
        QTest::addColumn<QByteArray>("atteso");
        QTest::newRow("MD5") << QByteArray("MD5") << QByteArray("8ca523f5e9506fed4657c9700eebdbec");
        QTest::newRow("SHA-256") << QByteArray("SHA-256")
                                 << QByteArray("753927fa0e85d155564e2e272a28d1802ca10daf4496794697cf8db5856cb6c1");
    }
    void vettoriDigest()
    {
        QFETCH(QByteArray, algoritmo);
        QFETCH(QByteArray, atteso);
        const QByteArray intestazione = "Digest realm=\"http-auth@example.org\", qop=\"auth, auth-int\", algorithm=" +
                                        algoritmo +
                                        ", nonce=\"7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v\", "
                                        "opaque=\"FQhe/qaU925kfnzjCev0ciny7QMkPqMAFRtzCUYo5tdS\"";
        SfidaDigest sfida;
        QVERIFY(sfidaDigestMigliore(leggiSfide({intestazione}), &sfida));
        QCOMPARE(sfida.algoritmo, algoritmo);
        QVERIFY(sfida.qop);
        const QByteArray risposta =
            rispostaDigest(sfida, QStringLiteral("Mufasa"), QStringLiteral("Circle of Life"), "GET",
                           "/dir/index.html", 1, "f2/wE4q74E6zIJEtWaHKaf5wv/H5QzzpXusqGemxURZJ");
        QVERIFY2(risposta.contains(QByteArray("response=\"" + atteso + '"')), risposta.constData());
        QVERIFY(risposta.contains("nc=00000001"));
        QVERIFY(risposta.contains("opaque=\"FQhe/qaU925kfnzjCev0ciny7QMkPqMAFRtzCUYo5tdS\""));
    }

    // The strongest challenge is chosen, from several headers or one header with several challenges.
    void sceltaDellaSfida_data()
    {
        QTest::addColumn<QList<QByteArray>>("intestazioni");
        QTest::addColumn<QByteArray>("atteso"); // empty: none this client can answer
        QTest::newRow("two headers") << QList<QByteArray>{"Digest realm=\"r\", nonce=\"n\", qop=\"auth\", algorithm=MD5",
                                                          "Digest realm=\"r\", nonce=\"n\", qop=\"auth\", "
                                                          "algorithm=SHA-256"}
                                     << QByteArray("SHA-256");
        QTest::newRow("one header, Basic too")
            << QList<QByteArray>{"Basic realm=\"r\", Digest realm=\"r, y\", nonce=\"n\", qop=\"auth\", algorithm=MD5-sess"}
            << QByteArray("MD5-sess");
        QTest::newRow("no algorithm is MD5") << QList<QByteArray>{"Digest realm=\"r\", nonce=\"n\", qop=auth"}
                                             << QByteArray("MD5");
        QTest::newRow("auth-int only") << QList<QByteArray>{"Digest realm=\"r\", nonce=\"n\", qop=\"auth-int\""}
                                       << QByteArray();
        QTest::newRow("unknown algorithm") << QList<QByteArray>{"Digest realm=\"r\", nonce=\"n\", algorithm=SHA-512"}
                                           << QByteArray();
        QTest::newRow("Basic only") << QList<QByteArray>{"Basic realm=\"Digest nonce=x\""} << QByteArray();
    }
    void sceltaDellaSfida()
    {
        QFETCH(QList<QByteArray>, intestazioni);
        QFETCH(QByteArray, atteso);
        SfidaDigest sfida;
        const bool trovata = sfidaDigestMigliore(leggiSfide(intestazioni), &sfida);
        QCOMPARE(trovata ? sfida.algoritmo : QByteArray(), atteso);
    }

    void statoDelleRisposte_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<int>("stato");
        QTest::addColumn<bool>("dati");
        const QByteArray ok = "<d:propstat><d:prop><c:address-data>BEGIN:VCARD</c:address-data></d:prop>"
                              "<d:status>HTTP/1.1 200 OK</d:status></d:propstat>";
        const QByteArray no = "<d:propstat><d:prop><d:x/></d:prop><d:status>HTTP/1.1 404 Not Found</d:status>"
                              "</d:propstat>";
        QTest::newRow("404 then 200") << no + ok << 200 << true;
        QTest::newRow("200 then 404") << ok + no << 200 << true;
        QTest::newRow("only 404") << no << 404 << false;
        QTest::newRow("own status 404") << QByteArray("<d:status>HTTP/1.1 404 Not Found</d:status>") << 404 << false;
        QTest::newRow("200 without data") << QByteArray("<d:propstat><d:prop><d:getetag>\"e\"</d:getetag></d:prop>"
                                                        "<d:status>HTTP/1.1 200 OK</d:status></d:propstat>")
                                          << 200 << false;
        QTest::newRow("data in a 404 propstat")
            << QByteArray(ok).replace("200 OK", "404 Not Found") << 404 << false;
    }
    void statoDelleRisposte()
    {
        QFETCH(QByteArray, response);
        QFETCH(int, stato);
        QFETCH(bool, dati);
        const Multistatus m = leggiMultistatus("<d:multistatus xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:"
                                               "carddav\"><d:response><d:href>/ab/x.vcf</d:href>" +
                                               response + "</d:response></d:multistatus>");
        QVERIFY(m.valido);
        QCOMPARE(m.risposte.size(), 1);
        QCOMPARE(m.risposte[0].stato, stato);
        QCOMPARE(m.risposte[0].datiIndirizzo, dati);
    }
};

QTEST_GUILESS_MAIN(TestClientCardDav)
#include "TestClientCardDav.moc"
