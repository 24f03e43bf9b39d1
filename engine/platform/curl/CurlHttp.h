#pragma once
#include <memory>

#include "engine/platform/Http.h"

namespace engine {

// Http over libcurl's multi interface. Poll drives every transfer without
// waiting (curl_multi_perform only) and calls the finished ones' callbacks on
// the polling thread. Only http and https are allowed, redirects included
// (at most 5); certificates and host names are checked. libcurl is loaded at
// the first request, so a run that makes none never loads it.
class CurlHttp : public Http {
public:
    CurlHttp();
    // Drops every request still running; their callbacks are not called.
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    using Http::Get;
    RequestId Get(std::string url, HttpOptions options, Callback done) override;
    void Poll() override;
    void Cancel(RequestId id) override;
    size_t PendingCount() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
