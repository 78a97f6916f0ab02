#include "support/ServerOstile.h"
#include "sync/AutenticazioneHttp.h"
#include "sync/ClientCardDav.h"
#include "sync/Multistatus.h"
#include "sync/PercorsoDav.h"
#include "sync/StatoSync.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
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

    // A 404 propstat before the 200 that carries the vCard, and "@" in the answer where the listing said "%40":
    // both contacts are received, under the names the listing gave.
    void ogniProprietaColSuoStato()
    {
        QVERIFY(m_server.modo("propstat-404-primo href-decodificato"));
        auto c = client();
        QStringList href;
        for (const VoceRemota& v : c->elenca(rubrica(), {}).voci)
            href << v.href;
        QString errore;
        QStringList ricevute;
        for (const SchedaRemota& s : c->scarica(m_server.rubrica(), href, &errore))
            ricevute << (s.vcard.contains("END:VCARD") ? s.href : QString());
        QCOMPARE(href.size(), 2);
        QCOMPARE(ricevute, href);
    }

    // A contact outside the address book is neither listed nor taken from a multiget answer, so nothing is ever
    // sent there.
    void soloLaRubrica()
    {
        QVERIFY(m_server.modo("href-fuori"));
        auto c = client();
        const ElencoRemoto elenco = c->elenca(rubrica(), {});
        QCOMPARE(elenco.voci.size(), 2);
        QVERIFY(elenco.voci[0].href.startsWith(u"/ab/") && elenco.voci[1].href.startsWith(u"/ab/"));
        QCOMPARE(elenco.rifiutati, 1);
        QString errore;
        const QList<SchedaRemota> schede =
            c->scarica(m_server.rubrica(), {u"/ab/c.vcf"_qs, u"/altro/x.vcf"_qs}, &errore);
        QCOMPARE(schede.size(), 1);
        QCOMPARE(c->rifiutati(), 1);
    }

    // Discovery stays at the address given: an address book named on another port is the one asked for; why it
    // failed is said: a redirect to another port refused (and no password sent there), a closed port.
    void scopertaFallita()
    {
        QString errore;
        QVERIFY(m_server.modo("rubrica-altrove"));
        QCOMPARE(client()->scopri(m_server.rubrica(), &errore).value(0).url, m_server.rubrica());
        QVERIFY(m_server.modo("redirect-altra-porta"));
        QVERIFY(client()->scopri(m_server.rubrica(), &errore).isEmpty());
        QVERIFY2(errore.contains(u"altro indirizzo (http://127.0.0.1:"), qPrintable(errore));
        QVERIFY(m_server.autorizzazioniAltrove().isEmpty());
        QTcpServer chiuso;
        QVERIFY(chiuso.listen(QHostAddress::LocalHost, 0));
        const QUrl url(QStringLiteral("http://127.0.0.1:%1/ab/").arg(chiuso.serverPort()));
        chiuso.close();
        QVERIFY(client()->scopri(url, &errore).isEmpty());
        QVERIFY2(errore.contains(u"Impossibile collegarsi"), qPrintable(errore));
    }

    // Too big, too slow: each answer is bounded, and the client says why it stopped.
    void risposteLimitate()
    {
        const std::pair<QByteArray, QString> casi[] = {{"risposta-enorme", u"supera 64 MB"_qs},
                                                       {"goccia", u"non ha finito di rispondere"_qs}};
        for (const auto& [modo, messaggio] : casi) {
            QVERIFY(m_server.modo(modo));
            auto c = client();
            c->setScadenza(3000);
            QElapsedTimer orologio;
            orologio.start();
            const ElencoRemoto elenco = c->elenca(rubrica(), {});
            QVERIFY2(elenco.errore.contains(messaggio) && orologio.elapsed() < 8000, qPrintable(elenco.errore));
        }
    }

    // A vCard over 1 MB is not taken: marked, empty, the others as usual.
    void vcardEnorme()
    {
        QVERIFY(m_server.modo("vcard-enorme"));
        auto c = client();
        QString errore;
        const QList<SchedaRemota> schede =
            c->scarica(m_server.rubrica(), {QStringLiteral("/ab/c.vcf"), QStringLiteral("/ab/a@b.vcf")}, &errore);
        QCOMPARE(schede.size(), 2);
        QVERIFY(schede[0].illeggibile && schede[0].vcard.isEmpty());
        QVERIFY(!schede[1].illeggibile && schede[1].vcard.contains("Rossi"));
    }

    // A Digest-only server: answered (the strongest algorithm it offers), a wrong password said as such, and
    // once challenged no more Basic first.
    void digest()
    {
        QVERIFY(m_server.modo("digest"));
        auto c = client();
        QCOMPARE(c->elenca(rubrica(), {}).voci.size(), 2);
        const int prima = c->richieste();
        const RispostaHttp r =
            c->metti(m_server.rubrica().resolved(QUrl(QStringLiteral("n%40o p.vcf"))), vcard("Neri"), {});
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

    // An older state file: the user name and password in its addresses dropped (and never written again), its
    // plain-http permission for the address book's host:port, its hrefs in the canonical form.
    void statoVecchio()
    {
        QTemporaryDir dir;
        QFile file(StatoSync::percorso(dir.path()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            QByteArray("{'versione':1,'server':'http://utente:segreta@casa.example/','rubrica':'http://"
                       "utente:segreta@casa.example:5232/ab/','httpPermesso':true,'voci':[{'href':'/ab/a%40b.vcf'}]}")
                .replace('\'', '"'));
        file.close();
        std::optional<StatoSync> s = StatoSync::leggi(dir.path(), nullptr);
        QVERIFY(s && s->httpPermessoPer == u"casa.example:5232" && s->voci[0].href == u"/ab/a@b.vcf");
        QVERIFY(s->scrivi(dir.path(), nullptr) && file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("segreta"));
    }

    // Every spelling of a contact of /ab/ comes to one canonical path; anything else is not a contact of it.
    void hrefCanonici()
    {
        const QUrl rubrica(QStringLiteral("http://127.0.0.1:5232/ab/"));
        // clang-format off
        const std::pair<const char*, const char*> casi[] = {
            {"/ab/c.vcf", "/ab/c.vcf"}, {"/ab/a%40b.vcf", "/ab/a@b.vcf"}, {"a@b.vcf", "/ab/a@b.vcf"},
            {"http://127.0.0.1:5232/ab/x.vcf", "/ab/x.vcf"}, {"/ab/%7Ex%2Dy.vcf", "/ab/~x-y.vcf"},
            {"/ab/a%20b.vcf", "/ab/a%20b.vcf"}, {"/ab/a%2Fb.vcf", "/ab/a%2Fb.vcf"}, {"/ab/%c3%a8.vcf", "/ab/%C3%A8.vcf"},
            {"/ab/../altro/x.vcf", ""}, {"/ab/%2e%2e/x.vcf", ""}, {"/ab/sub/x.vcf", ""}, {"/ab/", ""}, {"/abc/x.vcf", ""},
            {"http://127.0.0.1:5233/ab/x.vcf", ""}, {"http://altro.example:5232/ab/x.vcf", ""},
            {"https://127.0.0.1:5232/ab/x.vcf", ""}};
        // clang-format on
        for (const auto& [href, atteso] : casi) {
            const QString percorso = hrefCanonico(rubrica, QString::fromLatin1(href));
            const bool dentro =
                direttamenteDentro(percorso, percorsoCanonico(rubrica.path())) && !percorso.endsWith(u'/');
            QVERIFY2((dentro ? percorso : QString()) == QLatin1String(atteso), href);
        }
    }

    // RFC 7616, 3.9.1: the same request answered with MD5 and with SHA-256.
    void vettoriDigest()
    {
        const std::pair<QByteArray, QByteArray> casi[] = {
            {"MD5", "8ca523f5e9506fed4657c9700eebdbec"},
            {"SHA-256", "753927fa0e85d155564e2e272a28d1802ca10daf4496794697cf8db5856cb6c1"}};
        for (const auto& [algoritmo, atteso] : casi) {
            SfidaDigest sfida;
            QVERIFY(sfidaDigestMigliore(leggiSfide({"Digest realm=\"http-auth@example.org\", qop=\"auth, auth-int\", "
                                                    "algorithm=" +
                                                    algoritmo +
                                                    ", nonce=\"7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v\", "
                                                    "opaque=\"FQhe/qaU925kfnzjCev0ciny7QMkPqMAFRtzCUYo5tdS\""}),
                                        &sfida));
            const QByteArray risposta =
                rispostaDigest(sfida, QStringLiteral("Mufasa"), QStringLiteral("Circle of Life"), "GET",
                               "/dir/index.html", 1, "f2/wE4q74E6zIJEtWaHKaf5wv/H5QzzpXusqGemxURZJ");
            QVERIFY2(risposta.contains(QByteArray("response=\"" + atteso + "\", opaque=\"FQhe")), risposta.constData());
            QVERIFY(risposta.contains(QByteArray("algorithm=" + algoritmo + ',')) && risposta.contains("nc=00000001"));
        }
    }

    // The strongest challenge this client can answer, from several headers or several challenges in one.
    void sceltaDellaSfida()
    {
        const std::pair<QList<QByteArray>, QByteArray> casi[] = {
            {{"Digest realm=r, nonce=n, qop=auth, algorithm=MD5", "Digest realm=r, nonce=n, algorithm=SHA-256"},
             "SHA-256"},
            {{"Basic realm=\"r\", Digest realm=\"r, y\", nonce=\"n\", qop=\"auth\", algorithm=MD5-sess"}, "MD5-sess"},
            {{"Digest realm=\"r\", nonce=\"n\", qop=auth"}, "MD5"},
            {{"Digest realm=\"r\", nonce=\"n\", qop=\"auth-int\""}, ""},
            {{"Basic realm=\"Digest nonce=x\""}, ""}};
        for (const auto& [intestazioni, atteso] : casi) {
            SfidaDigest sfida;
            const bool trovata = sfidaDigestMigliore(leggiSfide(intestazioni), &sfida);
            QVERIFY2((trovata ? sfida.algoritmo : QByteArray()) == atteso, intestazioni.first().constData());
        }
    }

    // Each propstat has its own status, in any order: a response is gone only by its own 404, or when no
    // successful propstat brought address-data.
    void statoDelleRisposte()
    {
        const QByteArray ok = "<d:propstat><d:prop><c:address-data>BEGIN:VCARD</c:address-data></d:prop>"
                              "<d:status>HTTP/1.1 200 OK</d:status></d:propstat>";
        const QByteArray no = "<d:propstat><d:prop><d:x/></d:prop><d:status>HTTP/1.1 404 No</d:status></d:propstat>";
        const std::tuple<QByteArray, int, bool> casi[] = {
            {no + ok, 200, true},
            {no, 404, false},
            {"<d:status>HTTP/1.1 404 Not Found</d:status>", 404, false},
            {QByteArray(ok).replace("<c:address-data>BEGIN:VCARD</c:address-data>", "<d:getetag/>"), 200, false},
            {QByteArray(ok).replace("200 OK", "404 No"), 404, false}};
        for (const auto& [response, stato, dati] : casi) {
            const Multistatus m = leggiMultistatus("<d:multistatus xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:"
                                                   "ns:carddav\"><d:response><d:href>/ab/x.vcf</d:href>" +
                                                   response + "</d:response></d:multistatus>");
            QVERIFY(m.valido && m.risposte.size() == 1);
            QVERIFY2(m.risposte[0].stato == stato && m.risposte[0].datiIndirizzo == dati, response.constData());
        }
    }
};

QTEST_GUILESS_MAIN(TestClientCardDav)
#include "TestClientCardDav.moc"
