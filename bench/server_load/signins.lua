-- Anonymous sign-ins, each as if from another player behind the trusted proxy (the server runs
-- with --trusted-proxy 127.0.0.1), so the per-address limit does not apply to the load.
math.randomseed(os.time())
wrk.method = "POST"
wrk.path = "/auth/anonymous"

function request()
  local address = string.format("10.%d.%d.%d", math.random(0, 255), math.random(0, 255),
                                math.random(1, 254))
  return wrk.format(nil, nil, {["X-Forwarded-For"] = address}, "")
end
