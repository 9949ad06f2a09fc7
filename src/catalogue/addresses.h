// The three web addresses of the About page. The host names, the forum
// member number and the thread number are placeholders on the reserved
// "example" domain until the real addresses are known; paths and query
// keys are fixed.
#pragma once

#include <string_view>

namespace zelvanor::addresses {

inline constexpr std::string_view kForumHost = "forum.example";
inline constexpr std::string_view kForumMember = "1";
inline constexpr std::string_view kForumThread = "1";
inline constexpr std::string_view kTopUpHost = "sms2wmr.example";

// Label56: the profile of the member who gathered the information.
inline constexpr std::string_view kMemberProfile = "http://forum.example/forum/member.php?u=1";
// Label59: the FAQ thread the catalogue is based on.
inline constexpr std::string_view kFaqThread = "http://forum.example/forum/showthread.php?t=1";
// Label_sms2wmr: the SMS-to-WebMoney top-up page.
inline constexpr std::string_view kSmsTopUp = "http://sms2wmr.example/index/0-10";

}  // namespace zelvanor::addresses
