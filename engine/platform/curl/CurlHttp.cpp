/*
 * Runs HTTP GET requests as libcurl easy handles attached to one multi handle, on the thread that
 * calls Poll. Get numbers a request, configures its transfer and puts it in `running`; Poll
 * advances the transfers, turns those that ended into responses and moves them to the `finished`
 * queue, then has that queue deliver. A request that can't be started goes to the same queue, so
 * its error arrives through Poll as well. libcurl's functions are reached through a table that is
 * filled at the first request.
 */
#include "engine/platform/curl/CurlHttp.h"

// Calls go through the table below, never to the names themselves.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <algorithm>
#include <map>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SharedLibrary.h"
#include "engine/platform/HttpCompletionQueue.h"

namespace engine {

namespace {

constexpr long kMaxRedirects = 5;

#define ZINTARO_CURL_FUNCTIONS(X)                                                                       \
    X(curl_global_init) X(curl_easy_init) X(curl_easy_cleanup) X(curl_easy_setopt) X(curl_easy_getinfo) \
    X(curl_easy_strerror) X(curl_multi_init) X(curl_multi_cleanup) X(curl_multi_add_handle)             \
    X(curl_multi_remove_handle) X(curl_multi_perform) X(curl_multi_info_read) X(curl_multi_strerror)

// libcurl, loaded at the first request: most runs make none, and the library
// brings some thirty others with it.
struct Curl {
    ZINTARO_LIBRARY_POINTERS(ZINTARO_CURL_FUNCTIONS)
    std::string error;  // why it can't be used; empty when it can

    // Loaded and set up once; every call after the first answers at once.
    static const Curl& Get() {
        // The initialiser of a local static runs once, even when threads race for it. A failure is
        // kept in `error` too, so loading isn't tried again.
        static const Curl curl = [] {
            Curl c = ZINTARO_LIBRARY_OPEN(Curl, ZINTARO_CURL_FUNCTIONS, "libcurl", "libcurl.so.4", "libcurl-gnutls.so.4");
            if (c.error.empty())
                if (const CURLcode rc = c.curl_global_init(CURL_GLOBAL_DEFAULT); rc != CURLE_OK)
                    c.error = std::string("curl_global_init failed: ") + c.curl_easy_strerror(rc);
            if (!c.error.empty()) Log::Error("CurlHttp: {}; every request will fail", c.error);
            return c;
        }();
        return curl;
    }
    bool ok() const { return error.empty(); }
};

// One request and what it has received so far. Configure gives libcurl raw pointers to this object
// and its error buffer, so it must stay at one address while the easy handle exists; the
// unique_ptr in `running` sees to that.
struct Transfer {
    RequestId id = 0;
    CURL* easy = nullptr;
    Http::Callback done;
    HttpOptions options;
    std::string body;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};

    // The handle must have left the multi handle by now: libcurl wants removal before cleanup.
    ~Transfer() {
        if (easy) Curl::Get().curl_easy_cleanup(easy);
    }
};

// libcurl's write callback: returning anything but the byte count it was given fails the transfer.
// With a limit of 100 and 90 bytes stored, a block of 10 is kept and one of 11 ends the transfer.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (t->body.size() + bytes > t->options.maxBodyBytes) {
        t->tooLarge = true;
        return 0;  // makes curl stop the transfer with a write error
    }
    t->body.append(data, bytes);
    return bytes;
}

bool Configure(Transfer& t, const std::string& url) {
    const Curl& curl = Curl::Get();
    CURL* e = t.easy;
    // libcurl takes 0 to mean no time limit, so a timeout of zero or less becomes 1 ms.
    const long timeoutMs = std::max<long>(1, static_cast<long>(t.options.timeout.count()));
    bool ok = true;
    // One refused option makes the whole setup fail, so a request never runs without, say, its
    // protocol limits.
    auto set = [&ok](CURLcode rc) { ok = ok && rc == CURLE_OK; };
    set(curl.curl_easy_setopt(e, CURLOPT_URL, url.c_str()));
    set(curl.curl_easy_setopt(e, CURLOPT_HTTPGET, 1L));
#if LIBCURL_VERSION_NUM >= 0x075500
    set(curl.curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https"));
    set(curl.curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
#else
    set(curl.curl_easy_setopt(e, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS)));
    set(curl.curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS)));
#endif
    set(curl.curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, t.options.followRedirects ? 1L : 0L));
    set(curl.curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects));
    set(curl.curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L));
    set(curl.curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L));
    set(curl.curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs));
    // Timeouts without signals: the game has other threads and a signal handler of its own.
    set(curl.curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
    // Stops early when the announced length is already too large; WriteBody
    // catches answers that announce none.
    set(curl.curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(t.options.maxBodyBytes)));
    set(curl.curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody));
    set(curl.curl_easy_setopt(e, CURLOPT_WRITEDATA, &t));
    set(curl.curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error));
    set(curl.curl_easy_setopt(e, CURLOPT_PRIVATE, &t));
    set(curl.curl_easy_setopt(e, CURLOPT_USERAGENT, "Zintaro"));
    return ok;
}

HttpResponse Finish(Transfer& t, CURLcode result) {
    HttpResponse r;
    Curl::Get().curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
    // Tested first because a stop by WriteBody arrives as a general write error, whose text would
    // hide the real reason.
    if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        r.error = fmt::format("the answer is larger than the limit of {} bytes", t.options.maxBodyBytes);
    } else if (result == CURLE_OPERATION_TIMEDOUT) {
        r.error = fmt::format("timed out after {} ms", t.options.timeout.count());
    } else if (result != CURLE_OK) {
        r.error = t.error[0] ? std::string(t.error) : std::string(Curl::Get().curl_easy_strerror(result));
    } else {
        // The body is passed on for every completed exchange: a 404 keeps its page, with `ok`
        // false and the status as the error.
        r.body = std::move(t.body);
        r.ok = r.status >= 200 && r.status < 300;
        if (!r.ok) r.error = fmt::format("HTTP status {}", r.status);
    }
    return r;
}

}  // namespace

struct CurlHttp::Impl {
    CURLM* multi = nullptr;
    std::map<RequestId, std::unique_ptr<Transfer>> running;
    HttpCompletionQueue finished;
    RequestId lastId = 0;
    bool polling = false;
    bool started = false;

    // The library and the multi handle, at the first request.
    void Start() {
        if (started) return;
        // Set before the outcome is known: a failed start isn't repeated, and `multi` stays null,
        // which Get checks.
        started = true;
        if (!Curl::Get().ok()) return;
        multi = Curl::Get().curl_multi_init();
        if (!multi) Log::Error("CurlHttp: curl_multi_init failed; every request will fail");
    }

    void Fail(RequestId id, Http::Callback done, std::string error) {
        HttpResponse r;
        r.error = std::move(error);
        finished.Push(id, std::move(done), std::move(r));
    }
};

CurlHttp::CurlHttp() : _impl(std::make_unique<Impl>()) {}

CurlHttp::~CurlHttp() {
    // Teardown order matters: detach the easy handles, clean them up by clearing `running`, then
    // free the multi handle. Without a multi handle `running` is empty, so the loop does nothing.
    for (auto& [id, t] : _impl->running) Curl::Get().curl_multi_remove_handle(_impl->multi, t->easy);
    _impl->running.clear();
    if (_impl->multi) Curl::Get().curl_multi_cleanup(_impl->multi);
}

RequestId CurlHttp::Get(std::string url, HttpOptions options, Callback done) {
    const RequestId id = ++_impl->lastId;
    auto t = std::make_unique<Transfer>();
    t->id = id;
    t->done = std::move(done);
    t->options = options;
    _impl->Start();
    t->easy = _impl->multi ? Curl::Get().curl_easy_init() : nullptr;
    if (!t->easy) {
        _impl->Fail(id, std::move(t->done),
                    Curl::Get().ok() ? std::string("the HTTP client could not be set up") : Curl::Get().error);
        return id;
    }
    if (!Configure(*t, url)) {
        // The callback is moved out first; returning then destroys `t` and with it the easy
        // handle, which was never attached.
        _impl->Fail(id, std::move(t->done), "the HTTP request could not be set up");
        return id;
    }
    if (const CURLMcode rc = Curl::Get().curl_multi_add_handle(_impl->multi, t->easy); rc != CURLM_OK) {
        _impl->Fail(id, std::move(t->done), Curl::Get().curl_multi_strerror(rc));
        return id;
    }
    _impl->running.emplace(id, std::move(t));
    return id;
}

void CurlHttp::Poll() {
    Impl& s = *_impl;
    // A callback that calls Poll again returns here at once. Flag resets `polling` on every way
    // out, exceptions included.
    if (s.polling) return;
    struct Flag {
        bool& on;
        ~Flag() { on = false; }
    } flag{s.polling = true};
    if (s.multi && !s.running.empty()) {
        int stillRunning = 0;
        if (const CURLMcode rc = Curl::Get().curl_multi_perform(s.multi, &stillRunning); rc != CURLM_OK)
            Log::Error("CurlHttp: curl_multi_perform failed: {}", Curl::Get().curl_multi_strerror(rc));
        int left = 0;
        while (CURLMsg* msg = Curl::Get().curl_multi_info_read(s.multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* raw = nullptr;
            Curl::Get().curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
            const CURLcode result = msg->data.result;  // msg is invalid once the handle is removed
            // `raw` is the pointer stored as CURLOPT_PRIVATE; the lookup by id yields the entry to
            // erase below.
            auto it = raw ? s.running.find(raw->id) : s.running.end();
            if (it == s.running.end()) continue;
            Curl::Get().curl_multi_remove_handle(s.multi, raw->easy);
            HttpResponse response = Finish(*raw, result);
            // The callback and response leave the transfer before erase destroys it; `raw` dangles
            // after that.
            s.finished.Push(raw->id, std::move(raw->done), std::move(response));
            s.running.erase(it);
        }
    }
    // Delivered after the message loop, so a callback that starts or cancels requests can't change
    // `running` while it is being worked through.
    s.finished.Deliver();
}

void CurlHttp::Cancel(RequestId id) {
    Impl& s = *_impl;
    if (auto it = s.running.find(id); it != s.running.end()) {
        Curl::Get().curl_multi_remove_handle(s.multi, it->second->easy);
        s.running.erase(it);
        return;
    }
    // No longer running, so it may have ended and be waiting for delivery.
    s.finished.Cancel(id);
}

// Answers waiting for delivery count as pending too.
size_t CurlHttp::PendingCount() const { return _impl->running.size() + _impl->finished.Size(); }

}  // namespace engine
