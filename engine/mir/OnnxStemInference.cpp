#include "engine/mir/StemInferenceBackend.h"

#include <onnxruntime_cxx_api.h>

#include <algorithm>

/* The stem inference backend on ONNX Runtime. Each session owns its environment (errors only,
   logged as "demucs_onnx"); tensors live in the runtime's default CPU allocator. Every runtime
   error leaves as StemInferenceError with the runtime's message. */
namespace kelvo::mir
{
namespace
{
    Ort::AllocatorWithDefaultOptions& allocator()
    {
        static Ort::AllocatorWithDefaultOptions defaultAllocator;
        return defaultAllocator;
    }

    // One set of run options for every call; the runtime only reads it.
    const Ort::RunOptions& runOptions()
    {
        static const Ort::RunOptions options;
        return options;
    }

    template <typename Call>
    auto translatingErrors (Call&& call)
    {
        try
        {
            return call();
        }
        catch (const Ort::Exception& error)
        {
            throw StemInferenceError (error.what());
        }
    }

    // Holds the runtime's tensor so that it exists before the StemTensor base takes its data.
    struct OnnxValue
    {
        Ort::Value value;
    };

    class OnnxTensor final : private OnnxValue, public StemTensor
    {
    public:
        OnnxTensor (Ort::Value tensor, const std::vector<int64_t>& shape)
            : OnnxValue { std::move (tensor) }, StemTensor (shape, value.GetTensorMutableData<float>())
        {
            std::fill_n (data(), size(), 0.0f);
        }

        OrtValue* handle() noexcept { return static_cast<OrtValue*> (value); }
    };

    /** Views of tensors as the runtime's value arrays, for one call. The values only borrow
        their handles and give them back whatever the call does. */
    class BorrowedValues
    {
    public:
        explicit BorrowedValues (const std::array<StemTensor*, 2>& tensors)
        {
            // Every handle is found before one is wrapped: a refused tensor throws out of the
            // constructor, and a value wrapped by then would release its tensor's handle.
            std::array<OrtValue*, 2> handles {};
            for (size_t i = 0; i < tensors.size(); ++i)
                handles[i] = handleOf (*tensors[i]);
            for (size_t i = 0; i < handles.size(); ++i)
                values[i] = Ort::Value (handles[i]);
        }

        ~BorrowedValues()
        {
            for (auto& value : values)
                value.release();
        }

        BorrowedValues (const BorrowedValues&) = delete;
        BorrowedValues& operator= (const BorrowedValues&) = delete;

        Ort::Value* data() noexcept { return values.data(); }

    private:
        static OrtValue* handleOf (StemTensor& tensor)
        {
            auto* onnxTensor = dynamic_cast<OnnxTensor*> (&tensor);
            if (onnxTensor == nullptr)
                throw StemInferenceError ("A tensor that the session did not make was passed to it");
            return onnxTensor->handle();
        }

        std::array<Ort::Value, 2> values { Ort::Value (nullptr), Ort::Value (nullptr) };
    };

    class OnnxSession final : public StemInferenceSession
    {
    public:
        OnnxSession (const void* modelBytes, size_t size, const StemSessionOptions& options)
            : environment (ORT_LOGGING_LEVEL_ERROR, "demucs_onnx"),
              session (environment, modelBytes, size, makeOptions (options))
        {
        }

        size_t getInputCount() const override
        {
            return translatingErrors ([this] { return session.GetInputCount(); });
        }

        size_t getOutputCount() const override
        {
            return translatingErrors ([this] { return session.GetOutputCount(); });
        }

        std::string getInputName (size_t index) const override
        {
            return translatingErrors ([&] { return std::string (session.GetInputNameAllocated (index, allocator()).get()); });
        }

        std::string getOutputName (size_t index) const override
        {
            return translatingErrors ([&] { return std::string (session.GetOutputNameAllocated (index, allocator()).get()); });
        }

        std::vector<int64_t> getOutputShape (size_t index) const override
        {
            return translatingErrors ([&] { return session.GetOutputTypeInfo (index).GetTensorTypeAndShapeInfo().GetShape(); });
        }

        std::unique_ptr<StemTensor> createTensor (const std::vector<int64_t>& shape) override
        {
            return translatingErrors ([&]() -> std::unique_ptr<StemTensor> {
                return std::make_unique<OnnxTensor> (Ort::Value::CreateTensor<float> (allocator(), shape.data(), shape.size()), shape);
            });
        }

        void run (const std::array<const char*, 2>& inputNames, const std::array<StemTensor*, 2>& inputs,
                  const std::array<const char*, 2>& outputNames, const std::array<StemTensor*, 2>& outputs) override
        {
            BorrowedValues inputValues (inputs);
            BorrowedValues outputValues (outputs);
            translatingErrors ([&] {
                session.Run (runOptions(), inputNames.data(), inputValues.data(), inputNames.size(), outputNames.data(),
                             outputValues.data(), outputNames.size());
            });
        }

    private:
        static Ort::SessionOptions makeOptions (const StemSessionOptions& options)
        {
            Ort::SessionOptions sessionOptions;
            sessionOptions.SetExecutionMode (options.sequentialExecution ? ORT_SEQUENTIAL : ORT_PARALLEL);
            sessionOptions.SetIntraOpNumThreads (options.intraOpThreads);
            sessionOptions.SetInterOpNumThreads (options.interOpThreads);
            sessionOptions.SetGraphOptimizationLevel (static_cast<GraphOptimizationLevel> (options.graphOptimizationLevel));
            return sessionOptions;
        }

        Ort::Env environment;
        Ort::Session session;
    };

    class OnnxBackend final : public StemInferenceBackend
    {
    public:
        std::unique_ptr<StemInferenceSession> createSession (const void* modelBytes, size_t size,
                                                             const StemSessionOptions& options) override
        {
            return translatingErrors ([&]() -> std::unique_ptr<StemInferenceSession> {
                return std::make_unique<OnnxSession> (modelBytes, size, options);
            });
        }
    };
} // namespace

StemInferenceBackend& onnxStemInferenceBackend();

StemInferenceBackend& onnxStemInferenceBackend()
{
    static OnnxBackend backend;
    return backend;
}
} // namespace kelvo::mir
