// Running the stand-in service for a test.
#include "standin_process.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimer>

namespace {

// One request, waited for on a local event loop (test set-up only), with a time limit.
QByteArray send(QNetworkAccessManager &http, const QNetworkRequest &request, const QByteArray *body,
                int *status) {
    QNetworkReply *reply = body ? http.post(request, *body) : http.get(request);
    QEventLoop loop;
    // The loop is the timer's context object, so a reply that ends early takes the pending
    // 10-second timer away together with the loop.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished emits nothing more, and exec() would then sit out the
    // whole time limit.
    if (!reply->isFinished())
        loop.exec();
    // The status tells failures apart: -1 is a reply still unfinished at the limit, 0 one that
    // finished without an HTTP status, such as a refused connection.
    if (status)
        *status =
            reply->isFinished() ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : -1;
    const QByteArray bytes = reply->isFinished() ? reply->readAll() : QByteArray();
    // abort() ends a request that ran into the limit and does nothing to a finished one. It closes
    // the reply, so the body is read before it.
    reply->abort();
    reply->deleteLater();
    return bytes;
}

} // namespace

// The destructor's body runs before the members go, so the process is stopped before m_dir removes
// the folder it writes to.
StandinProcess::~StandinProcess() {
    stop();
}

bool StandinProcess::_fail(const QString &why) {
    // Only output not read yet is added here; what start() has already taken from the process must
    // come in through `why`.
    m_error = why + QStringLiteral("\n") + QString::fromUtf8(m_process.readAll());
    stop();
    return false;
}

bool StandinProcess::start(Tls tls) {
    if (!m_dir.isValid())
        return _fail(QStringLiteral("no temporary folder"));
    // Port 0 lets the system pick a free port, so the real numbers are known only from the ready
    // line.
    QStringList args{QStringLiteral("--data"),          m_dir.filePath(QStringLiteral("data")),
                     QStringLiteral("--http-port"),     QStringLiteral("0"),
                     QStringLiteral("--operator-port"), QStringLiteral("0"),
                     QStringLiteral("--quiet")};
    if (tls == Tls::On) {
        // execute() blocks until the script ends and gives a negative number when it cannot run or
        // crashes, so the test for non-zero covers those cases too.
        const int made = QProcess::execute(
            QStringLiteral("bash"), {QStringLiteral(MAKE_DEV_CERT), m_dir.filePath(QStringLiteral("cert"))});
        if (made != 0)
            return _fail(QStringLiteral("the development certificate could not be made"));
        args << QStringLiteral("--https-port") << QStringLiteral("0") << QStringLiteral("--cert")
             << m_dir.filePath(QStringLiteral("cert/server.pem")) << QStringLiteral("--key")
             << m_dir.filePath(QStringLiteral("cert/server.key"));
    } else {
        args << QStringLiteral("--https-port") << QStringLiteral("-1");
    }
    // With the channels merged, readAll() also returns what the process writes to its error
    // stream, and so error() includes it.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(QStringLiteral(STANDIN_PATH), args);
    if (!m_process.waitForStarted(5000))
        return _fail(QStringLiteral("the stand-in did not start"));

    // It prints one line with its ports once every listener is up.
    static const QRegularExpression ready(
        QStringLiteral("^standin ready https=(-?\\d+) http=(-?\\d+) operator=(\\d+)$"),
        QRegularExpression::MultilineOption);
    QByteArray output;
    // One deadline covers both loops below: if the ready line takes 12 seconds, 3 are left for the
    // first answered request.
    QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        // For example, "standin ready https=-1 http=41234 operator=41235" sets m_https to -1,
        // m_http to 41234 and m_operator to 41235.
        const auto match = ready.match(QString::fromUtf8(output));
        if (match.hasMatch()) {
            m_https = match.captured(1).toInt();
            m_http = match.captured(2).toInt();
            m_operator = match.captured(3).toInt();
            break;
        }
        // A process that ends early fails the start at once instead of using up the deadline.
        if (m_process.state() != QProcess::Running)
            return _fail(QStringLiteral("the stand-in ended: ") + QString::fromUtf8(output));
        // The short wait brings the loop back to the deadline and the process state even when
        // nothing is printed.
        m_process.waitForReadyRead(200);
        output += m_process.readAll();
    }
    // m_http starts at -1 and is set only from a matched line, so a negative value here means the
    // deadline passed without one.
    if (m_http < 0)
        return _fail(QStringLiteral("the stand-in did not say it was ready: ") + QString::fromUtf8(output));

    // Ready means listening; wait until a request is answered as well.
    while (!deadline.hasExpired()) {
        int status = 0;
        getJson(origin() + QStringLiteral("/static/velk-apps.json"), &status);
        // A refused connection leaves 0 here and another status is no success either; both lead to
        // another try.
        if (status == 200)
            return true;
    }
    return _fail(QStringLiteral("the stand-in did not answer"));
}

void StandinProcess::stop() {
    // Makes repeated calls harmless: a test may stop the process itself before the destructor
    // does, and _fail() may come before any start.
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // The process gets 5 seconds to end by itself before it is killed; the second wait lets
    // QProcess notice the end.
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

QString StandinProcess::origin() const {
    // The port is known only after start() has read the ready line; until then this ends in ":-1".
    return QStringLiteral("http://127.0.0.1:") + QString::number(m_http);
}
QString StandinProcess::httpsOrigin() const {
    return QStringLiteral("https://127.0.0.1:") + QString::number(m_https);
}
QString StandinProcess::operatorOrigin() const {
    return QStringLiteral("http://127.0.0.1:") + QString::number(m_operator);
}
QString StandinProcess::caFile() const {
    return m_dir.filePath(QStringLiteral("cert/ca.pem"));
}

QString StandinProcess::demoLink(const QString &role) {
    // value() returns a copy that the loop keeps alive, so the temporary document from state() may
    // go. The first partner with the role wins, and no match gives an empty string.
    for (const auto &partner : state().value("partners", Json::array()))
        if (partner.value("role", std::string()) == toStd(role))
            return fromStd(partner.value("link", std::string()));
    return {};
}

Json StandinProcess::state() {
    return getJson(operatorOrigin() + QStringLiteral("/operator/api/state"));
}

qint64 StandinProcess::partnerId(const QString &role) {
    for (const auto &partner : state().value("partners", Json::array()))
        if (partner.value("role", std::string()) == toStd(role))
            return partner.value("id", qint64(0));
    return 0;
}

Json StandinProcess::getJson(const QString &url, int *status) {
    QNetworkAccessManager http;
    const QByteArray body = send(http, QNetworkRequest(QUrl(url)), nullptr, status);
    // With exceptions off, an empty or broken body gives a discarded value instead of a throw,
    // which start() relies on while it polls. An error answer with a JSON body is parsed as well,
    // so look at the status.
    return Json::parse(body.toStdString(), nullptr, false);
}

int StandinProcess::operatorPost(const QString &path, const Json &body) {
    QNetworkAccessManager http;
    QNetworkRequest request(QUrl(operatorOrigin() + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const QByteArray bytes = QByteArray::fromStdString(body.dump());
    int status = 0;
    send(http, request, &bytes, &status);
    return status;
}

int StandinProcess::submitForm(const QString &url) {
    QNetworkAccessManager http;
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    // An empty body still has to be passed by address: a null pointer would make send() do a GET.
    const QByteArray empty;
    int status = 0;
    send(http, request, &empty, &status);
    return status;
}
