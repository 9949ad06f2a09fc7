// The three web addresses of the About page. The host names, the forum
// member number and the thread number are placeholders on the reserved
// "example" domain until the real addresses are known; the paths and query
// keys are fixed.
#pragma once

#include <string>
#include <string_view>

namespace zelvanor::addresses {

inline constexpr std::string_view kForumHost = "forum.example";
inline constexpr std::string_view kForumMember = "1";
inline constexpr std::string_view kForumThread = "1";
inline constexpr std::string_view kTopUpHost = "sms2wmr.example";

// Label56: the profile of the member who gathered the information.
inline std::string MemberProfile()
{
    return "http://" + std::string(kForumHost) + "/forum/member.php?u=" + std::string(kForumMember);
}

// Label59: the FAQ thread the catalogue is based on.
inline std::string FaqThread()
{
    return "http://" + std::string(kForumHost) + "/forum/showthread.php?t=" + std::string(kForumThread);
}

// Label_sms2wmr: the SMS-to-WebMoney top-up page.
inline std::string SmsTopUp()
{
    return "http://" + std::string(kTopUpHost) + "/index/0-10";
}

}  // namespace zelvanor::addresses
