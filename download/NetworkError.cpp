/*
 * Sorts the error codes of Asio and Beast into a small set of faults and gives a reason text for
 * each. ClassifyNetworkError tests single codes first and a whole category last, and
 * NetworkErrorText switches on the result. A code that fits no fault gets the system's own text if
 * it is in the system category, and otherwise a text with its category's name and its number.
 */
#include "download/NetworkError.h"

#include <boost/asio/error.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/error.hpp>

#include "download/DownloadTexts.h"
#include "platform/SystemError.h"

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

// Codes compare by category as well as by number, so equal numbers from different libraries are
// not confused.
NetworkFault ClassifyNetworkError(const boost::system::error_code& ec) {
  using enum NetworkFault;
  if (ec == net::error::connection_refused) return Refused;
  if (ec == net::error::connection_reset || ec == net::error::connection_aborted ||
      ec == net::error::broken_pipe)
    return Reset;
  // The first is Beast's own stream timer running out, the second the system giving up on the
  // connection.
  if (ec == beast::error::timeout || ec == net::error::timed_out) return TimedOut;
  if (ec == net::error::network_unreachable || ec == net::error::network_down ||
      ec == net::error::host_unreachable || ec == net::error::access_denied)
    return Unreachable;
  if (ec == net::error::host_not_found) return NameNotFound;
  // Here the name exists but has no address of the kind asked for, unlike host_not_found above.
  if (ec == net::error::no_data) return NoIpv4Address;
  if (ec == net::error::host_not_found_try_again || ec == net::error::no_recovery)
    return NameServerSilent;
  // These mean that the connection ended inside a message; the end of the stream tested next comes
  // where no message has begun.
  if (ec == http::error::partial_message || ec == http::error::short_read) return ClosedEarly;
  if (ec == http::error::end_of_stream || ec == net::error::eof) return ClosedWithoutAnswer;
  if (ec == http::error::header_limit || ec == http::error::buffer_overflow ||
      ec == http::error::body_limit)
    return TooLarge;
  if (ec == http::error::bad_version || ec == http::error::bad_status ||
      ec == http::error::bad_line_ending)
    return NotHttp;
  // Tests for single http::error codes must stay above the category test that follows, which would
  // turn bad_chunk into BadHeader.
  if (ec == http::error::bad_chunk || ec == http::error::bad_chunk_extension) return BadChunk;
  // The other ways a parser refuses an answer: a field, its value, its framing.
  if (ec.category() == make_error_code(http::error::bad_field).category()) return BadHeader;
  // A code that holds no error ends here too, so Other alone does not prove a failure.
  return Other;
}

std::string NetworkErrorText(const boost::system::error_code& ec) {
  switch (ClassifyNetworkError(ec)) {
    case NetworkFault::Refused:
      return RefusedReason;
    case NetworkFault::Reset:
      return ResetReason;
    case NetworkFault::TimedOut:
      return TimedOutReason;
    case NetworkFault::Unreachable:
      return UnreachableReason;
    case NetworkFault::NameNotFound:
      return NameNotFoundReason;
    case NetworkFault::NoIpv4Address:
      return NoIpv4AddressReason;
    case NetworkFault::NameServerSilent:
      return NameServerSilentReason;
    case NetworkFault::ClosedEarly:
      return ClosedEarlyReason;
    case NetworkFault::ClosedWithoutAnswer:
      return ClosedWithoutAnswerReason;
    case NetworkFault::TooLarge:
      return AnswerTooLargeReason;
    case NetworkFault::NotHttp:
      return NotHttpReason;
    case NetworkFault::BadHeader:
      return BadAnswerReason;
    case NetworkFault::BadChunk:
      return BadChunkReason;
    // Leaves the switch instead of returning, because the text now depends on the code's category.
    case NetworkFault::Other:
      break;
  }
  // Asio's system errors are the system's own numbers, which its classifier knows.
  if (ec.category() == boost::system::system_category())
    return platform::SystemErrorText(ec.value());
  return UnknownNetworkErrorText(ec.category().name(), ec.value());
}
