// Fuzz target: how the service's replies are taken. Each input is one exchange (status, headers
// such as Content-Length and Content-Encoding, body; see fuzzExchange), answered to every kind of
// request of the delivery service's client and to the family's own GET. Besides not crashing,
// every reply ends one of three ways (a record, the service's refusal, or no answer), a record is
// the body's own object, and a body shorter than the length announced for it is never an answer.
#include "fuzz_check.h"
#include "fuzz_run.h"

#include <cstddef>
#include <cstdint>
#include <QFile>

namespace {

enum class Outcome { Record, Refusal, NotReached };

struct Facts {
    FuzzAnswer answer;
    std::optional<Json> object; // the body's JSON object, if it is one
    bool cutShort = false;      // shorter than its announced length, and not compressed
    bool wholeAndPlain = false; // a length that is the body's, or none, and no encoding
};

Facts factsOf(const QByteArray &input) {
    Facts facts{fuzzExchange(input), std::nullopt};
    facts.object = parseObject(facts.answer.body);
    std::optional<qint64> announced;
    bool encoded = false;
    bool lengthSeen = false;
    for (const auto &[name, value] : facts.answer.headers) {
        // The HTTP client takes the first Content-Length it is given and ignores the others.
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0 && !lengthSeen) {
            lengthSeen = true;
            bool ok = false;
            const qint64 length = value.trimmed().toLongLong(&ok);
            announced = ok ? std::optional<qint64>(length) : std::nullopt;
        }
        if (name.compare("Content-Encoding", Qt::CaseInsensitive) == 0)
            encoded = true;
    }
    facts.cutShort = announced && !encoded && facts.answer.body.size() < *announced;
    facts.wholeAndPlain = !encoded && (!announced || *announced == facts.answer.body.size());
    return facts;
}

Outcome decoded(QCoro::Task<Json> request, const Facts &facts, bool record) {
    const FuzzAnswer &answer = facts.answer;
    try {
        const Json reply = fuzzAwait(std::move(request));
        check(answer.status && *answer.status < 400, "a record comes only with a status below 400");
        check(reply.is_object(), "a record is an object");
        check(reply == facts.object.value_or(Json::object()), "a record is the body's own object");
        check(!facts.cutShort, "a body cut short is no record");
        check(!record || facts.object, "a record that must be one is the body's object");
        return Outcome::Record;
    } catch (const ApiException &refusal) {
        check(answer.status && refusal.status == *answer.status && refusal.status >= 400,
              "a refusal carries the reply's status of 400 or more");
        return Outcome::Refusal;
    } catch (const TransportError &) {
        return Outcome::NotReached;
    }
}

void serviceClient(FuzzRun &run, const Facts &facts, const QString &photo) {
    run.serviceNetwork.answer(QStringLiteral("/api/v1/delivery/me"), facts.answer);
    run.serviceNetwork.answer(QStringLiteral("/api/v1/delivery/online"), facts.answer);
    run.serviceNetwork.answer(QStringLiteral("/api/v1/delivery/jobs/7/deliver"), facts.answer);
    const Outcome any = decoded(run.api.get(QStringLiteral("/api/v1/delivery/me")), facts, false);
    const Outcome record =
        decoded(run.api.get(QStringLiteral("/api/v1/delivery/me"), Api::Expect::Record), facts, true);
    const Outcome posted = decoded(
        run.api.postJson(QStringLiteral("/api/v1/delivery/online"), Json{{"online", true}}), facts, false);
    const Outcome uploaded =
        decoded(run.api.upload(QStringLiteral("/api/v1/delivery/jobs/7/deliver"),
                               {{QStringLiteral("otp"), QStringLiteral("1234")}},
                               {{QStringLiteral("photo"), {QStringLiteral("door.jpg"), photo}}},
                               {{"Idempotency-Key", "u-1"}}),
                facts, false);
    check(any == posted && any == uploaded, "a reply is read the same way whatever the request");
    check(record != Outcome::Record || any == Outcome::Record, "a record that must be one is a record");
    if (!facts.answer.status)
        check(any == Outcome::NotReached, "no status line is no answer");
    // A plain, whole 2xx object from the service is its answer.
    if (facts.answer.status && *facts.answer.status >= 200 && *facts.answer.status < 300 && facts.object &&
        facts.wholeAndPlain && facts.answer.error == QNetworkReply::NoError)
        check(record == Outcome::Record, "a whole JSON object with a 2xx status is the service's record");
}

void linkClient(FuzzRun &run, const Facts &facts) {
    run.linkNetwork.answer(QStringLiteral("/static/velk-apps.json"), facts.answer);
    try {
        const VelkReply reply =
            fuzzAwait(run.velkHttp.get(run.velkHttp.freshUrl(QStringLiteral("/static/velk-apps.json")),
                                       std::chrono::seconds(20), VelkCeiling::registry));
        check(facts.answer.status && reply.status == *facts.answer.status,
              "an answer has the reply's status");
        check(reply.body == facts.answer.body, "an answer has the reply's whole body");
        check(!facts.cutShort, "a body cut short is no answer");
    } catch (const VelkRequestError &error) {
        check(!error.timedOut, "an answer that came is not a time-out");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzRun &run = freshFuzzRun();
    static const QString photo = [&run] {
        const QString path = run.device.folders->root.path() + QStringLiteral("/door.jpg");
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray("\xff\xd8\xff\xe0 a photo", 12));
        return path;
    }();
    const Facts facts = factsOf(fuzzInput(data, size));
    serviceClient(run, facts, photo);
    linkClient(run, facts);
    return 0;
}
