/*
 * Runs one blocking libcurl transfer and turns its end into a plain return or an exception. Fetch
 * keeps a Transfer on its stack, and curl_easy_perform calls TakePiece with each piece of the
 * body, which tests the status and the running total before handing the bytes on. To stop,
 * TakePiece returns an error code and leaves the cause in the Transfer; Fetch looks there before
 * it turns to libcurl's own result.
 */
#include "mirror/Fetch.h"

#include <curl/curl.h>

#include <exception>
#include <memory>

namespace {

// Patience with a server that connects slowly, and with one that sends nothing for so long.
constexpr long ConnectSeconds = 30;
constexpr long SilentSeconds = 60;
constexpr long MostRedirects = 5;

struct Transfer {
  CURL* Curl = nullptr;
  std::uint64_t Most = 0;
  std::uint64_t Received = 0;
  const std::function<void(std::string_view)>* Receive = nullptr;
  std::exception_ptr ReceiverError;
  bool TooLong = false;
  long Status = 0;
};

std::size_t TakePiece(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  // Redirects are followed before any body is handed on: this is the last answer's.
  curl_easy_getinfo(transfer.Curl, CURLINFO_RESPONSE_CODE, &transfer.Status);
  // CURLOPT_FAILONERROR acts only from status 400 up, so the body of a 206, say, is refused here,
  // before the receiver gets a byte.
  if (transfer.Status != 200) return CURL_WRITEFUNC_ERROR;
  transfer.Received += length;
  // The new piece is counted before it is handed on: with Most 100 and 90 received, 20 more bytes
  // make 110 and none of them reach the receiver, while exactly 100 pass.
  if (transfer.Received > transfer.Most) {
    transfer.TooLong = true;
    return CURL_WRITEFUNC_ERROR;
  }
  // An exception must not unwind through libcurl's C code, so it is kept here and thrown again by
  // Fetch.
  try {
    (*transfer.Receive)(std::string_view(data, length));
  } catch (...) {
    transfer.ReceiverError = std::current_exception();
    return CURL_WRITEFUNC_ERROR;
  }
  return length;
}

}  // namespace

void Fetch(const std::string& url, std::uint64_t most,
           const std::function<void(std::string_view piece)>& receive) {
  // The static runs the global set-up once, on the first call, and keeps its result for later
  // ones.
  static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (initialised != CURLE_OK) throw FetchFailed(url + ": " + curl_easy_strerror(initialised));
  const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(),
                                                                 curl_easy_cleanup);
  if (!curl) throw FetchFailed(url + ": libcurl could not start a transfer");
  Transfer transfer;
  transfer.Curl = curl.get();
  transfer.Most = most;
  transfer.Receive = &receive;
  char error[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, MostRedirects);
  curl_easy_setopt(curl.get(), CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, ConnectSeconds);
  // Less than a byte a second for so long counts as silence.
  curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_TIME, SilentSeconds);
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, TakePiece);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &transfer);

  const CURLcode result = curl_easy_perform(curl.get());
  if (transfer.ReceiverError) std::rethrow_exception(transfer.ReceiverError);
  // An answer without a body never reaches TakePiece, so the status is read again; an empty 204
  // ends with CURLE_OK and is refused by it below.
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &transfer.Status);
  if (transfer.TooLong)
    throw FetchFailed(url + ": the server sent more than the file's " + std::to_string(most) +
                      " bytes");
  if (result == CURLE_HTTP_RETURNED_ERROR || (result == CURLE_OK && transfer.Status != 200) ||
      (result == CURLE_WRITE_ERROR && transfer.Status != 200))
    throw FetchFailed(url + ": the server answered HTTP status " + std::to_string(transfer.Status));
  if (result != CURLE_OK)
    throw FetchFailed(url + ": " + (error[0] != '\0' ? error : curl_easy_strerror(result)));
}
